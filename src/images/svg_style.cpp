// Colours, paints and the painting properties of an element, read from
// presentation attributes and style declarations.
#include "images/svg_style.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "images/svg_geometry.h"

namespace quor::images {

namespace {

// Turns the text of SVG painting properties into the fields of a style. A style attribute is split
// into declarations, and each goes through the same property setter that takes a single name and
// value. The setter trims the value and hands it to a parser for paints, colours, opacities or
// keywords. These parsers write their result only once the whole text has been read, so a
// malformed value leaves the style as it was. A child element's style is meant to start from its
// parent's inherited copy, with the child's own properties set over it.
struct named_color {
	const char* name;
	uint32_t rgb;
};

// The CSS colour names, sorted for a binary search.
const named_color color_names[] = {
	{"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF},
	{"aquamarine", 0x7FFFD4}, {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4},
	{"black", 0x000000}, {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF},
	{"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A}, {"burlywood", 0xDEB887},
	{"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
	{"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC},
	{"crimson", 0xDC143C}, {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B},
	{"darkgoldenrod", 0xB8860B}, {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400},
	{"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B},
	{"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
	{"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F},
	{"darkslateblue", 0x483D8B}, {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F},
	{"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493},
	{"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
	{"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0},
	{"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC},
	{"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080},
	{"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"grey", 0x808080}, {"honeydew", 0xF0FFF0},
	{"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0},
	{"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5},
	{"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6},
	{"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2},
	{"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3},
	{"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
	{"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
	{"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00},
	{"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
	{"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
	{"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
	{"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC},
	{"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA},
	{"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD},
	{"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23},
	{"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
	{"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
	{"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9},
	{"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6},
	{"purple", 0x800080}, {"rebeccapurple", 0x663399}, {"red", 0xFF0000},
	{"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513},
	{"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57},
	{"seashell", 0xFFF5EE}, {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB},
	{"slateblue", 0x6A5ACD}, {"slategray", 0x708090}, {"slategrey", 0x708090},
	{"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C},
	{"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0},
	{"violet", 0xEE82EE}, {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5},
	{"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
};

std::string lower(std::string text)
{
	// The cast to unsigned char is needed because tolower is undefined for negative values, which
	// bytes above 127 become where char is signed.
	for (char& c : text)
		c = (char)std::tolower((unsigned char)c);
	return text;
}

// Gives 0 to 15 for a digit of either case, or -1 for any other character, which the caller takes
// as a malformed colour.
int hex_digit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	c = (char)std::tolower((unsigned char)c);
	return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Takes the digits after the '#': three or four are one digit per channel, six or eight are two.
// The fourth channel, where there is one, is alpha. All digits are checked before the colour is
// touched.
bool parse_hex_color(const std::string& hex, svg_color* color)
{
	size_t n = hex.size();
	if (n != 3 && n != 4 && n != 6 && n != 8)
		return false;
	int v[8];
	for (size_t i = 0; i < n; i++)
		if ((v[i] = hex_digit(hex[i])) < 0)
			return false;
	bool shortened = n <= 4;
	// A single digit stands for itself doubled, and d * 16 + d is d * 17: "f80" gives 255, 136, 0,
	// the same as "ff8800".
	auto channel = [&](size_t i) {
		return (uint8_t)(shortened ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1]);
	};
	color->red = channel(0);
	color->green = channel(1);
	color->blue = channel(2);
	color->alpha = n == 4 || n == 8 ? channel(3) / 255.0 : 1;
	return true;
}

uint8_t channel_byte(double v)
{
	return (uint8_t)std::lround(std::clamp(v, 0.0, 255.0));
}

// rgb(r, g, b) and rgba(r, g, b, a): numbers 0–255 or percentages; the
// alpha a number 0–1 or a percentage.
bool parse_functional_color(const std::string& args, bool with_alpha, svg_color* color)
{
	// The text is what stands between the brackets. A missing alpha in the four-value form fails
	// in the scan, and a fourth value in the three-value form fails at the check for leftover
	// text.
	const char* p = args.data();
	const char* end = p + args.size();
	double v[4] = {0, 0, 0, 1};
	int count = with_alpha ? 4 : 3;
	for (int i = 0; i < count; i++) {
		skip_separator(p, end);
		if (!scan_number(p, end, &v[i]))
			return false;
		if (p < end && *p == '%') {
			// A percentage of a colour channel is scaled to 0–255, so 20% becomes 51, while one of
			// alpha is scaled to 0–1. Values out of range are not refused here but clamped below.
			v[i] = i < 3 ? v[i] * 2.55 : v[i] / 100;
			p++;
		}
	}
	skip_separator(p, end);
	if (p != end)
		return false;
	color->red = channel_byte(v[0]);
	color->green = channel_byte(v[1]);
	color->blue = channel_byte(v[2]);
	color->alpha = std::clamp(v[3], 0.0, 1.0);
	return true;
}

// One RGB channel of an HSL colour, from 0 to 1: p is the lowest value a channel takes, q the
// highest, and t the hue shifted for that channel, in turns. Along the circle the channel rises
// from p to q over a sixth, stays at q up to a half, falls back by two thirds and then stays at p.
double hue_channel(double p, double q, double t)
{
	// Wraps t into one turn: the shifts by a third for red and blue can take it above 1 or below
	// 0, and the hue itself may be any number of degrees.
	t -= std::floor(t);
	if (t < 1.0 / 6)
		return p + (q - p) * 6 * t;
	if (t < 0.5)
		return q;
	if (t < 2.0 / 3)
		return p + (q - p) * (2.0 / 3 - t) * 6;
	return p;
}

// hsl(h, s%, l%) and hsla(h, s%, l%, a), as CSS turns them into RGB.
bool parse_hsl_color(const std::string& args, bool with_alpha, svg_color* color)
{
	const char* p = args.data();
	const char* end = p + args.size();
	double v[4] = {0, 0, 0, 1};
	int count = with_alpha ? 4 : 3;
	for (int i = 0; i < count; i++) {
		skip_separator(p, end);
		if (!scan_number(p, end, &v[i]))
			return false;
		bool percent = p < end && *p == '%';
		if (percent)
			p++;
		// Saturation and lightness must be percentages and the hue must not be one; alpha may be
		// either.
		if ((i == 1 || i == 2) != percent && i != 3)
			return false;
		if (percent)
			v[i] /= 100;
	}
	skip_separator(p, end);
	if (p != end)
		return false;
	// For hsl(120, 100%, 50%), h is 1/3, q is 1 and m is 0. Red is then read at 2/3 and gives 0,
	// green at 1/3 gives 255, and blue at 0 gives 0.
	double h = v[0] / 360, s = std::clamp(v[1], 0.0, 1.0), l = std::clamp(v[2], 0.0, 1.0);
	double q = l < 0.5 ? l * (1 + s) : l + s - l * s, m = 2 * l - q;
	color->red = channel_byte(255 * hue_channel(m, q, h + 1.0 / 3));
	color->green = channel_byte(255 * hue_channel(m, q, h));
	color->blue = channel_byte(255 * hue_channel(m, q, h - 1.0 / 3));
	color->alpha = std::clamp(v[3], 0.0, 1.0);
	return true;
}

}  // namespace

std::string trimmed(const std::string& text)
{
	size_t first = text.find_first_not_of(" \t\r\n");
	// Text that is empty or all white space has no first character to keep; without this return,
	// substr would be given npos as its start and throw.
	if (first == std::string::npos)
		return std::string();
	size_t last = text.find_last_not_of(" \t\r\n");
	return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text)
{
	std::vector<std::string> out;
	size_t at = 0;
	while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
		size_t end = text.find_first_of(" \t\r\n", at);
		out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
		// After the last word end is npos, and the next search from there finds nothing, which
		// ends the loop.
		at = end;
	}
	return out;
}

// Opacity 0–1 as a byte, clamped first and rounded to the nearest: 0.5 gives 128.
uint8_t alpha_byte(double alpha)
{
	return (uint8_t)std::lround(std::clamp(alpha, 0.0, 1.0) * 255);
}

// Tries hex digits, then the functional forms, then "transparent", then the table of names. Case
// does not matter, nor does white space around the text. On false the colour is unchanged, which
// callers use to keep an earlier value.
bool parse_color(const std::string& text, svg_color* color)
{
	std::string t = trimmed(text);
	if (t.empty())
		return false;
	if (t[0] == '#')
		return parse_hex_color(t.substr(1), color);
	std::string name = lower(t);
	// Each prefix includes its bracket, so "rgb(" cannot match the start of "rgba(". The fourth
	// character is therefore either 'a' or the bracket and tells whether an alpha is expected, and
	// the first tells RGB from HSL.
	for (const char* function : {"rgba(", "rgb(", "hsla(", "hsl("}) {
		size_t length = std::strlen(function);
		if (name.compare(0, length, function) != 0 || name.back() != ')')
			continue;
		std::string args = name.substr(length, name.size() - length - 1);
		bool alpha = function[3] == 'a';
		return function[0] == 'r' ? parse_functional_color(args, alpha, color)
			: parse_hsl_color(args, alpha, color);
	}
	if (name == "transparent") {
		*color = svg_color();
		color->alpha = 0;
		return true;
	}
	const named_color* end = std::end(color_names);
	// The search gives the first name not below the key, which need not be the key: "bluish" lands
	// on "brown". Hence the test for equality after it.
	const named_color* found = std::lower_bound(std::begin(color_names), end, name,
		[](const named_color& c, const std::string& key) { return key.compare(c.name) > 0; });
	if (found == end || name != found->name)
		return false;
	color->red = (uint8_t)(found->rgb >> 16);
	color->green = (uint8_t)(found->rgb >> 8);
	color->blue = (uint8_t)found->rgb;
	color->alpha = 1;
	return true;
}

namespace {

// Builds the paint in a local, so that a failure halfway, such as a fallback that cannot be read,
// leaves the caller's paint whole.
bool parse_paint(const std::string& text, svg_paint* paint)
{
	std::string t = trimmed(text);
	// The lowered copy is only for recognising keywords; a reference is cut from the original
	// text, since ids are case-sensitive.
	std::string l = lower(t);
	svg_paint p;
	if (l == "none") {
		p.kind = svg_paint::NONE;
	} else if (l == "currentcolor") {
		p.kind = svg_paint::CURRENT_COLOR;
	} else if (l.compare(0, 4, "url(") == 0) {
		size_t close = t.find(')');
		if (close == std::string::npos)
			return false;
		std::string ref = trimmed(t.substr(4, close - 4));
		if (ref.size() >= 2 && (ref[0] == '"' || ref[0] == '\''))
			ref = ref.substr(1, ref.size() - 2);
		if (ref.empty() || ref[0] != '#')
			return false;
		p.kind = svg_paint::SERVER;
		p.server = ref.substr(1);
		// What follows the bracket is the paint to use if the reference fails: "url(#a) red" gives
		// server "a" with red as its fallback, and "url(#a) none" sets fallback_none.
		std::string fallback = lower(trimmed(t.substr(close + 1)));
		if (!fallback.empty()) {
			p.has_fallback = true;
			p.fallback_none = fallback == "none";
			if (!p.fallback_none && !parse_color(fallback, &p.fallback))
				return false;
		}
	} else {
		p.kind = svg_paint::COLOR;
		if (!parse_color(t, &p.color))
			return false;
	}
	*paint = p;
	return true;
}

// Reads a number or a percentage and clamps it to 0–1: "50%" gives 0.5, and "3" gives 1.
bool parse_opacity(const std::string& text, double* value)
{
	std::string t = trimmed(text);
	bool percent = !t.empty() && t.back() == '%';
	if (percent)
		t.pop_back();
	double v;
	if (!parse_number(t, &v))
		return false;
	*value = std::clamp(percent ? v / 100 : v, 0.0, 1.0);
	return true;
}

// The value is the index of the word in a list that must end in nullptr. An empty entry holds the
// place of an index that has no keyword, and is never matched, not even by empty text.
bool parse_keyword(const std::string& text, const char* const* words, int* value)
{
	std::string t = trimmed(text);
	for (int i = 0; words[i] != nullptr; i++)
		if (words[i][0] != '\0' && t == words[i]) {
			*value = i;
			return true;
		}
	return false;
}

// A property that names an effect the icon cannot hold is in use unless
// it is "none".
bool names_effect(const std::string& value)
{
	std::string t = trimmed(value);
	return !t.empty() && t != "none";
}

}  // namespace

svg_style::svg_style()
{
	// SVG fills a shape that names no fill, so the fill starts as a colour and not as none.
	fill.kind = svg_paint::COLOR;
}

// The style a child element starts from. Properties that CSS does not inherit go back to their
// initial values; the rest, dashes and markers among them, carry over.
svg_style svg_style::inherited() const
{
	svg_style child = *this;
	// Opacity applies to an element's whole content, so it is multiplied into the group's and the
	// child's own restarts at 1: a group at 0.5 inside another at 0.5 gives 0.25.
	child.group_opacity = group_opacity * opacity;
	child.opacity = 1;
	// The child no longer shows that its parent was not displayed, so display="none" has to be
	// acted on at the parent itself.
	child.displayed = true;
	child.has_clip = child.has_mask = child.has_filter = false;
	child.stop_color = svg_color();
	child.stop_opacity = 1;
	return child;
}

// True means that the name is known, not that the value was good: the parsers' results are ignored
// on purpose, so a bad value keeps what the style already had.
bool set_style_property(svg_style& s, const std::string& name, const std::string& value)
{
	// The positions are the values stored in line_join and line_cap, so the order must not change;
	// the empty entry keeps "round" at 2 and "bevel" at 3.
	static const char* const joins[] = {"miter", "", "round", "bevel", nullptr};
	static const char* const caps[] = {"butt", "square", "round", nullptr};
	std::string v = trimmed(value);
	// The style already holds what it took from the parent, so there is nothing to set.
	if (v == "inherit")
		return true;
	if (name == "fill") {
		parse_paint(v, &s.fill);
	} else if (name == "stroke") {
		parse_paint(v, &s.stroke);
	} else if (name == "color") {
		parse_color(v, &s.current_color);
	} else if (name == "fill-opacity") {
		parse_opacity(v, &s.fill_opacity);
	} else if (name == "stroke-opacity") {
		parse_opacity(v, &s.stroke_opacity);
	} else if (name == "opacity") {
		parse_opacity(v, &s.opacity);
	} else if (name == "fill-rule") {
		if (v == "evenodd" || v == "nonzero")
			s.evenodd = v == "evenodd";
	} else if (name == "stroke-width") {
		double w;
		// Read into a local first, so that a negative width is dropped and the earlier one stays;
		// zero is accepted.
		if (parse_length(v, 64, &w) && w >= 0)
			s.stroke_width = w;
	} else if (name == "stroke-miterlimit") {
		double m;
		if (parse_number(v, &m) && m >= 1)
			s.miter_limit = m;
	} else if (name == "stroke-linejoin") {
		// These joins are stored as index 0, the same as "miter".
		if (v == "miter-clip" || v == "arcs")
			s.line_join = 0;
		else
			parse_keyword(v, joins, &s.line_join);
	} else if (name == "stroke-linecap") {
		parse_keyword(v, caps, &s.line_cap);
	} else if (name == "display") {
		s.displayed = v != "none";
	} else if (name == "visibility") {
		s.visible = v == "visible";
	} else if (name == "stroke-dasharray") {
		s.dashed = names_effect(v);
	} else if (name == "marker" || name == "marker-start" || name == "marker-mid"
		|| name == "marker-end") {
		s.has_marker = names_effect(v);
	} else if (name == "clip-path") {
		s.has_clip = names_effect(v);
	} else if (name == "mask") {
		s.has_mask = names_effect(v);
	} else if (name == "filter") {
		s.has_filter = names_effect(v);
	} else if (name == "stop-color") {
		// Resolved at once with the colour the style has now, so "color" must be set before it; a
		// fill or stroke keeps CURRENT_COLOR as its kind instead.
		if (v == "currentColor")
			s.stop_color = s.current_color;
		else
			parse_color(v, &s.stop_color);
	} else if (name == "stop-opacity") {
		parse_opacity(v, &s.stop_opacity);
	} else {
		return false;
	}
	return true;
}

// Applies "name: value" items in the order written, so the later of two for the same property
// wins. Items without a colon, such as the empty one between two semicolons, are skipped.
void apply_declarations(svg_style& style, const std::string& declarations)
{
	size_t at = 0;
	while (at < declarations.size()) {
		size_t end = declarations.find(';', at);
		if (end == std::string::npos)
			end = declarations.size();
		std::string item = declarations.substr(at, end - at);
		// Only the first colon divides name from value; later ones stay in the value.
		size_t colon = item.find(':');
		if (colon != std::string::npos) {
			std::string value = item.substr(colon + 1);
			// The mark is cut off so that "red !important" is read as "red".
			size_t important = value.find("!important");
			if (important != std::string::npos)
				value.erase(important);
			set_style_property(style, trimmed(item.substr(0, colon)), value);
		}
		at = end + 1;
	}
}

}  // namespace quor::images
