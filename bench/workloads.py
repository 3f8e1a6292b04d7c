# The benchmark workloads: each is written once as a quor script and once as
# a Windows resource script that yields the same resource bytes, together
# with those bytes worked out here, so that every tool's output can be
# checked against them independently of the tools themselves.
import random
import struct

# A workload: its two scripts and the resources they must produce, as
# lists of (id, bytes) in statement order: quor's, and the resource
# script's, which names a resource instead where its 16-bit ids run out.
class Workload:
	def __init__(self, key, title, size_label):
		self.key = key
		self.title = title
		self.size_label = size_label
		self.quor = []
		self.rc = []
		self.expected = []
		self.rc_expected = []

	def add(self, res_id, quor_text, rc_body, data, rc_name=None):
		self.quor.append(quor_text)
		key = rc_name if rc_name else "%d" % res_id
		self.rc.append("%s RCDATA\n{\n%s\n}\n" % (key, rc_body))
		self.expected.append((res_id, bytes(data)))
		self.rc_expected.append((rc_name if rc_name else res_id, bytes(data)))

	def quor_text(self):
		return "\n".join(self.quor) + "\n"

	def rc_text(self):
		return "\n".join(self.rc)

	def resource_bytes(self):
		return sum(len(data) for _, data in self.expected)


# ---- literal forms of both languages ---------------------------------------

def quor_string(text):
	return '"' + text + '"'


def rc_string_with_nul(text):
	# An RCDATA string carries no terminator of its own.
	return '"' + text + '\\0"'


def quor_raw_lines(data, indent="\t"):
	return "\n".join(indent + '$"' + data[i:i + 32].hex().upper() + '"'
		for i in range(0, len(data), 32))


def rc_dword_lines(data, indent="\t"):
	# The resource script's nearest to raw hex: little-endian DWORD literals,
	# eight (32 bytes) a line; a tail of one to three bytes becomes a string
	# of escapes, which only ASCII may use.
	whole = len(data) - len(data) % 4
	words = struct.unpack("<%dI" % (whole // 4), data[:whole])
	lines = []
	for i in range(0, len(words), 8):
		lines.append(indent + ", ".join("0x%08XL" % w for w in words[i:i + 8]))
	tail = data[whole:]
	if tail:
		assert all(b < 0x80 for b in tail)
		lines.append(indent + '"' + "".join("\\x%02X" % b for b in tail) + '"')
	return ",\n".join(lines)


def int_lines(values, suffix, per_line=16):
	lines = []
	for i in range(0, len(values), per_line):
		lines.append("\t" + ", ".join("%d%s" % (v, suffix)
			for v in values[i:i + per_line]))
	return ",\n".join(lines)


# ---- flattened messages, as the platform lays them out ----------------------

def code(text):
	return struct.unpack(">I", text.encode("latin-1"))[0]


def flatten_field(name, type_code, items):
	data = b""
	for item in items:
		pad = (-(4 + len(item))) % 8
		data += struct.pack("<I", len(item)) + item + b"\0" * pad
	count = len(items)
	mini = count <= 255 and len(data) <= 255
	flags = 0x01 | (0x02 if mini else 0) | (0x08 if count == 1 else 0)
	out = struct.pack("<BI", flags, type_code)
	if count != 1:
		out += struct.pack("<B" if mini else "<I", count)
	out += struct.pack("<B" if mini else "<I", len(data))
	name_bytes = name.encode()
	return out + struct.pack("<B", len(name_bytes)) + name_bytes + data


def flatten_message(what, fields):
	body = b"".join(flatten_field(n, t, items) for n, t, items in fields) + b"\0"
	size = 17 + len(body)
	tail = struct.pack("<IIB", size, what, 1)
	be_words = struct.unpack(">II", tail[:8])
	checksum = (be_words[0] + be_words[1] + tail[8]) & 0xFFFFFFFF
	return struct.pack("<II", 0x464F4231, checksum) + tail + body


# ---- the workloads ------------------------------------------------------------

def strings_workload(count):
	w = Workload("a", "%d one-string resources" % count, "N=%d" % count)
	# Both sides name every resource, so that the count is not bound by
	# the resource script's 16-bit ids.
	for i in range(1, count + 1):
		text = "string number %d" % i
		name = "S%d" % i
		w.add(i, "resource(%d, \"%s\") %s;" % (i, name, quor_string(text)),
			"\t" + rc_string_with_nul(text), text.encode() + b"\0", rc_name=name)
	return w


def blob_bytes(size, seed):
	return random.Random(seed).randbytes(size)


def blob_workload(kib):
	w = Workload("b", "one %d KiB blob, 32 bytes a line" % kib, "N=%d KiB" % kib)
	data = blob_bytes(kib * 1024, 7)
	w.add(1, "resource(1) array\n{\n" + quor_raw_lines(data) + "\n};",
		rc_dword_lines(data), data)
	return w


def int_values(count):
	return [(i * 2654435761) % 2147483647 for i in range(count)]


def ints_workload(count):
	w = Workload("c", "one array of %d integers" % count, "N=%d" % count)
	values = int_values(count)
	data = struct.pack("<%dI" % count, *values)
	w.add(1, "resource(1) array\n{\n" + int_lines(values, "") + "\n};",
		int_lines(values, "L"), data)
	return w


def startup_workload():
	w = Workload("e", "one resource (start-up)", "1 resource")
	w.add(1, 'resource(1) "hello";', "\t" + rc_string_with_nul("hello"), b"hello\0")
	return w


def add_message(w, res_id, what):
	text = "window %d" % res_id
	fields = [
		("title", code("CSTR"), [text.encode() + b"\0"]),
		("count", code("LONG"), [struct.pack("<i", res_id * 3)]),
		("flags", code("LONG"), [struct.pack("<i", 0x1234)]),
	]
	quor = ('resource(%d) message(%d)\n{\n\t"title" = "%s",\n'
		'\t"count" = %d,\n\t"flags" = 0x1234\n};' % (res_id, what, text, res_id * 3))
	data = flatten_message(what, fields)
	w.add(res_id, quor, rc_dword_lines(data), data)


def add_archive(w, res_id):
	fields = [
		("_name", code("CSTR"), [b"tools\0"]),
		("_resize_mode", code("LONG"), [struct.pack("<i", 0x1234)]),
		("class", code("CSTR"), [b"ToolsView\0"]),
		("add_on", code("CSTR"), [b"application/x-vnd.bench\0"]),
	]
	data = flatten_message(0, fields)
	quor = ('resource(%d) archive("application/x-vnd.bench") ToolsView\n{\n'
		'\t"_name" = "tools",\n\t"_resize_mode" = 0x1234\n};' % res_id)
	w.add(res_id, quor, rc_dword_lines(data), data)


def add_icon(w, res_id, kind, size):
	data = blob_bytes(size, res_id)
	w.add(res_id, "resource(%d) %s array\n{\n%s\n};" % (res_id, kind, quor_raw_lines(data)),
		rc_dword_lines(data), data)


def mixed_workload(scale=1):
	w = Workload("d", "mixed script", "")
	res_id = 1
	for i in range(100 * scale):
		text = "label %d: the quick brown fox" % i
		w.add(res_id, "resource(%d, \"label%d\") %s;" % (res_id, i, quor_string(text)),
			"\t" + rc_string_with_nul(text), text.encode() + b"\0")
		res_id += 1
	for i in range(100 * scale):
		value = (i * 7919) % 100000
		w.add(res_id, "resource(%d) %d;" % (res_id, value), "\t%dL" % value,
			struct.pack("<i", value))
		res_id += 1
	for i in range(40 * scale):
		data = blob_bytes(256 * (1 + i % 16), 1000 + i)
		w.add(res_id, "resource(%d) array\n{\n%s\n};" % (res_id, quor_raw_lines(data)),
			rc_dword_lines(data), data)
		res_id += 1
	for i in range(40 * scale):
		add_message(w, res_id, 0x6D736700 + i)
		res_id += 1
	add_archive(w, res_id)
	res_id += 1
	for i in range(10 * scale):
		add_icon(w, res_id, "large_icon", 1024)
		add_icon(w, res_id + 1, "mini_icon", 256)
		res_id += 2
	w.size_label = "%d resources" % len(w.expected)
	return w


BUILDERS = {
	"a": strings_workload,
	"b": blob_workload,
	"c": ints_workload,
	"d": lambda n: mixed_workload(n),
	"e": lambda n: startup_workload(),
}
