#!/usr/bin/env python3
# Makes the seed corpora from the test fixtures: scripts for the compiler,
# resource files (the platform's, compiled scripts, one inside an ELF
# object, and ELF files quor wrote its resources into) for the decompiler
# and the reader, and the messages they hold; the vector icons of the tests,
# and the archived bitmaps among those messages.
# Usage: fuzz/seed_corpus.py QUOR_COMMAND   (run from the checkout's root)
import hashlib, os, struct, subprocess, sys, tempfile

root = os.getcwd()
quor = sys.argv[1]
corpus = os.path.join(root, "fuzz", "corpus")
platform = os.path.join(root, "tests", "data", "platform")
bitmaps = os.path.join(root, "tests", "data", "bitmaps")
icons = os.path.join(root, "tests", "data", "icons")
LIMIT = 64 * 1024

def put(target, data, name=None):
	folder = os.path.join(corpus, target)
	os.makedirs(folder, exist_ok=True)
	name = name or hashlib.sha1(data).hexdigest()[:16]
	with open(os.path.join(folder, name), "wb") as f:
		f.write(data)

def scripts():
	for base in ("tests/cases", "tests/decompile/cases", "tests/host/data", "fuzz/include"):
		for folder, _, files in os.walk(base):
			for f in sorted(files):
				if f.endswith((".script", ".h", ".expected")):
					path = os.path.join(folder, f)
					if os.path.getsize(path) <= LIMIT:
						yield path

def messages(data):
	at = data.find(b"HMF1")
	while at >= 0:
		if at + 48 <= len(data):
			data_size, fields, table = struct.unpack("<III", data[at + 36:at + 48])
			size = 48 + 4 * table + 24 * fields + data_size
			if size <= len(data) - at:
				yield data[at:at + size]
		at = data.find(b"HMF1", at + 1)
	for magic in (b"1BOF", b"FOB1"):
		at = data.find(magic)
		while at >= 0:
			if at + 12 <= len(data):
				order = "<" if magic == b"1BOF" else ">"
				size = struct.unpack(order + "I", data[at + 8:at + 12])[0]
				if 18 <= size <= len(data) - at:
					yield data[at:at + size]
			at = data.find(magic, at + 1)

def elf_with(block):
	with tempfile.TemporaryDirectory() as tmp:
		subprocess.run(["cc", "-c", "-x", "c", "-", "-o", tmp + "/o.o"], input=b"int f;\n", check=True)
		elf = open(tmp + "/o.o", "rb").read()
	elf += b"\0" * (-len(elf) % 32)
	return elf + block

# The two ELF layouts the platform tests build: a 32-bit little-endian
# executable with one 4 KiB-aligned segment, and a 64-bit big-endian
# object file with three sections and no segments.
def hand_made_elfs():
	e32 = b"\x7fELF\x01\x01\x01" + b"\0" * 9
	e32 += struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, 0x8048000, 52, 0, 0, 52, 32, 1, 40, 0, 0)
	e32 += struct.pack("<IIIIIIII", 1, 0, 0x8048000, 0x8048000, 0x1234, 0x1234, 5, 0x1000)
	e64 = b"\x7fELF\x02\x02\x01" + b"\0" * 9
	e64 += struct.pack(">HHIQQQIHHHHHH", 1, 21, 1, 0, 0, 168, 0, 64, 56, 0, 64, 3, 0)
	e64 = e64.ljust(164, b"c").ljust(168, b"\0")
	for kind, offset, size in ((0, 0, 0), (1, 64, 100), (8, 16, 0x100000)):
		e64 += struct.pack(">IIQQQQIIQQ", 0, kind, 0, 0, offset, size, 0, 0, 1, 0)
	return [e32.ljust(0x1234, b"\x90"), e64]

# Each ELF file with the resources of a small script written into it by
# quor, in the file's own byte order.
def written_elfs():
	script = b'resource(1, "greeting") "Hello";\nresource(2) 42;\nresource(3) $"0102";\n'
	with tempfile.TemporaryDirectory() as tmp:
		open(tmp + "/app.script", "wb").write(script)
		subprocess.run(["cc", "-c", "-x", "c", "-", "-o", tmp + "/o.o"], input=b"int f;\n", check=True)
		subprocess.run(["cc", "-shared", "-fPIC", "-x", "c", "-", "-o", tmp + "/lib.so"],
			input=b"int g(void) { return 1; }\n", check=True)
		elfs = hand_made_elfs() + [open(tmp + f, "rb").read() for f in ("/o.o", "/lib.so")]
		for elf in elfs:
			open(tmp + "/app", "wb").write(elf)
			subprocess.run([quor, "-o", tmp + "/app", tmp + "/app.script"], check=True)
			yield open(tmp + "/app", "rb").read()

rsrc = []
with tempfile.TemporaryDirectory() as tmp:
	for path in scripts():
		data = open(path, "rb").read()
		put("compile", data, path.replace("/", "_"))
		out = os.path.join(tmp, "out.rsrc")
		run = subprocess.run([quor, "-I", os.path.dirname(path), "-o", out, path],
			stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
		if run.returncode == 0 and os.path.getsize(out) <= LIMIT:
			rsrc.append(open(out, "rb").read())
for folder in (platform, bitmaps):
	for f in sorted(os.listdir(folder)):
		if f.endswith(".rsrc"):
			rsrc.append(open(os.path.join(folder, f), "rb").read())
for data in rsrc:
	put("decompile", data)
	put("read_resources", data)
	for message in messages(data):
		put("unflatten", message)
		if b"BBitmap" in message:
			put("bitmap", message)
put("decompile", b"")
put("read_resources", elf_with(rsrc[0][4:]))
for data in written_elfs():
	put("read_resources", data)
	put("decompile", data)
put("unflatten", bytes.fromhex("31424f460100001212000000000000000100"))
for f in sorted(os.listdir(icons)):
	if f.endswith(".ncif"):
		put("vector_icon", open(os.path.join(icons, f), "rb").read(), f)
