#!/usr/bin/env python3
# Makes the seed corpora from the test fixtures: scripts for the compiler,
# resource files (the platform's, compiled scripts, one inside an ELF
# object) for the decompiler and the reader, and the messages they hold.
# Usage: fuzz/seed_corpus.py QUOR_COMMAND   (run from the checkout's root)
import hashlib, os, struct, subprocess, sys, tempfile

root = os.getcwd()
quor = sys.argv[1]
corpus = os.path.join(root, "fuzz", "corpus")
platform = os.path.join(root, "tests", "data", "platform")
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
for f in sorted(os.listdir(platform)):
	if f.endswith(".rsrc"):
		rsrc.append(open(os.path.join(platform, f), "rb").read())
for data in rsrc:
	put("decompile", data)
	put("read_resources", data)
	for message in messages(data):
		put("unflatten", message)
put("decompile", b"")
put("read_resources", elf_with(rsrc[0][4:]))
put("unflatten", bytes.fromhex("31424f460100001212000000000000000100"))
