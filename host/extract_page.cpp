// index.html: the resources of the files -x read, for a person, in one
// page that needs no network and no script: pictures are files beside it
// or data: URLs.
#include <cstdio>

#include "extraction.h"
#include "resource_listing.h"

namespace quor {

namespace {

// extraction_page copies this into the style element unescaped, so it must not hold a closing
// style tag. Its class names are the ones append_pictures and append_resource write.
const char page_style[] =
	"body { font-family: sans-serif; margin: 1em; background: #fff; color: #222; }\n"
	"h1 { font-size: 1.4em; overflow-wrap: anywhere; }\n"
	"section { border-top: 1px solid #ccc; padding: 0.5em 0; }\n"
	"h2 { font-size: 1em; font-family: monospace; margin: 0 0 0.4em; }\n"
	".kind { color: #666; font-weight: normal; }\n"
	".pictures { display: flex; gap: 12px; align-items: flex-end; }\n"
	".pictures img { display: block; }\n"
	".pixelated { image-rendering: pixelated; }\n"
	"pre { background: #f4f4f4; padding: 0.4em; overflow-x: auto; margin: 0; }\n";

// Both kinds of quote are escaped too, so the result can stand inside an attribute value as well
// as in text. Bytes of 0x80 and above pass unchanged, which keeps UTF-8 sequences whole.
void append_escaped_html(std::string* out, const std::string& text)
{
	for (char c : text) {
		switch (c) {
			case '<': *out += "&lt;"; break;
			case '>': *out += "&gt;"; break;
			case '&': *out += "&amp;"; break;
			case '"': *out += "&quot;"; break;
			case '\'': *out += "&#39;"; break;
			default: *out += c;
		}
	}
}

std::string escaped_html(const std::string& text)
{
	std::string out;
	append_escaped_html(&out, text);
	return out;
}

// The first 256 bytes, 16 a line: offset, hex and the printable ones.
std::string hex_view(const std::vector<uint8_t>& bytes)
{
	std::string out;
	size_t shown = bytes.size() < 256 ? bytes.size() : 256;
	for (size_t line = 0; line < shown; line += 16) {
		// The longest text written here is the offset: at most 00f0 and a blank, since no more
		// than 256 bytes are shown.
		char text[16];
		snprintf(text, sizeof text, "%04zx ", line);
		out += text;
		std::string ascii;
		// This runs over 16 columns even on a short last line, where three blanks stand for each
		// missing byte and keep the right-hand column aligned. With 20 bytes, the second line has
		// 4 bytes and 36 blanks.
		for (size_t i = line; i < line + 16; i++) {
			if (i < shown) {
				snprintf(text, sizeof text, " %02x", bytes[i]);
				out += text;
				ascii += bytes[i] >= 0x20 && bytes[i] < 0x7F ? (char)bytes[i] : '.';
			} else {
				out += "   ";
			}
		}
		out += "  " + ascii + "\n";
	}
	// For 300 bytes this adds "... 44 more bytes".
	if (shown < bytes.size())
		out += "... " + std::to_string(bytes.size() - shown) + " more bytes\n";
	// The printable column can hold markup characters. The whole view is escaped once here, so
	// append_resource must not escape it again.
	return escaped_html(out);
}

void append_pictures(std::string* out, const extracted_t& r)
{
	*out += "<div class=\"pictures\">";
	for (const page_picture_t& picture : r.pictures) {
		*out += "<img src=\"" + escaped_html(picture.source) + "\" width=\"" + std::to_string(picture.width)
			+ "\" height=\"" + std::to_string(picture.height) + "\"";
		if (picture.pixelated)
			*out += " class=\"pixelated\"";
		*out += " alt=\"" + escaped_html(resource_label(r)) + "\">";
	}
	*out += "</div>\n";
}

// index is the resource's position in the whole list, which makes the section's id unique in the
// page.
void append_resource(std::string* out, const extracted_t& r, size_t index)
{
	*out += "<section id=\"resource-" + std::to_string(index) + "\">\n<h2>"
		+ escaped_html(resource_label(r)) + " " + std::to_string(r.bytes.size()) + " bytes <span class=\"kind\">"
		+ escaped_html(r.description.empty() ? r.kind : r.description) + "</span></h2>\n";
	// Pictures win over the kind: text is shown only for a resource without pictures, and what is
	// neither falls back to the hex view.
	if (!r.pictures.empty())
		append_pictures(out, r);
	else if (r.kind == "text" || r.kind == "message")
		*out += "<pre>" + escaped_html(r.text) + "</pre>\n";
	else
		*out += "<pre>" + hex_view(r.bytes) + "</pre>\n";
	*out += "</section>\n";
}

std::string title_of(const std::vector<std::string>& inputs)
{
	std::string title;
	for (const std::string& input : inputs)
		title += (title.empty() ? "" : ", ") + input;
	return title;
}

}  // namespace

// Control characters, the quote and the backslash become \xNN, so the label stays on one line and
// its closing quote is unambiguous: a"b is shown as a\x22b. The result is not HTML; the page
// escapes it separately.
std::string resource_label(const extracted_t& r)
{
	std::string label = format_type_code(r.type) + " " + std::to_string(r.id) + " \"";
	// Read as unsigned, a byte of 0x80 or more does not compare as below 0x20, and is kept as it
	// is.
	for (unsigned char c : r.name) {
		if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
			char escape[8];
			snprintf(escape, sizeof escape, "\\x%02x", c);
			label += escape;
		} else {
			label += (char)c;
		}
	}
	return label + "\"";
}

std::string data_url(const char* media_type, const std::string& bytes)
{
	static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::string url = std::string("data:") + media_type + ";base64,";
	// Each three bytes form a 24-bit group, written as four digits of 6 bits. A short last group
	// is filled with zero bits and padded with '=': the two bytes "Ma" make 0x4D6100, the digits
	// 19, 22 and 4, and so "TWE=".
	for (size_t i = 0; i < bytes.size(); i += 3) {
		// The cast to uint8_t comes first, since a negative char would otherwise spread its sign
		// over the whole group.
		uint32_t group = (uint32_t)(uint8_t)bytes[i] << 16;
		if (i + 1 < bytes.size())
			group |= (uint32_t)(uint8_t)bytes[i + 1] << 8;
		if (i + 2 < bytes.size())
			group |= (uint8_t)bytes[i + 2];
		url += digits[group >> 18 & 63];
		url += digits[group >> 12 & 63];
		url += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
		url += i + 2 < bytes.size() ? digits[group & 63] : '=';
	}
	return url;
}

std::string extraction_page(const std::vector<std::string>& inputs, const std::vector<extracted_t>& resources)
{
	std::string title = escaped_html(title_of(inputs));
	std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title
		+ "</title>\n<style>\n" + page_style + "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n<p>"
		+ std::to_string(resources.size()) + " resources</p>\n";
	std::string current;
	for (size_t i = 0; i < resources.size(); i++) {
		// A heading is written when the file name changes, so the resources of one file must stand
		// together. A file without resources gets no heading.
		if (inputs.size() > 1 && resources[i].file != current) {
			current = resources[i].file;
			page += "<h1>" + escaped_html(current) + "</h1>\n";
		}
		append_resource(&page, resources[i], i);
	}
	return page + "</body>\n</html>\n";
}

}  // namespace quor
