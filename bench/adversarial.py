#!/usr/bin/env python3
"""Inputs written to cost the most, timed at N, 4N and 16N beside a plain
input of the same size: resource ids chosen to share a bucket of a hash
table keyed by their plain value (in a script, and in a resource file
that is listed and decompiled), an include diamond (each file includes
the next twice), string literals of NUL bytes, and macros: chains of
macros that each name the next (one use, and 20 uses in one line), a
definition of very many parameters used once, and a line whose macros
double what they produce until they pass the bound. Each row gives the
medians and t(16N)/t(N), which stays near 16 when the cost is linear.

  python3 bench/adversarial.py --quor build-bench/quor [--runs 5]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

# The bucket count the C++ standard library's hash table takes for this
# many entries: with an identity hash, every multiple of it shares bucket 0.
BUCKETS = {5000: 5087, 20000: 20753, 80000: 85229}


def colliding_script(n):
	lines = []
	for k in range(1, n + 1):
		key = k * BUCKETS[n]
		type_code, res_id = (key >> 32) + 1, key & 0xFFFFFFFF
		if res_id >= 1 << 31:
			res_id -= 1 << 32
		lines.append("resource(%d) #%d 1;\n" % (res_id, type_code))
	return "".join(lines)


def plain_script(n):
	return "".join("resource(%d) #%d 1;\n" % (k, 1) for k in range(1, n + 1))


def diamond(folder, openings):
	"""Files d0.h ... that each include the next twice: `openings` include
	openings in all (a power of two)."""
	depth = openings.bit_length() - 2
	for i in range(depth + 1):
		text = "// the last\n" if i == depth else '#include "d%d.h"\n#include "d%d.h"\n' % (i + 1, i + 1)
		with open(os.path.join(folder, "d%d.h" % i), "w") as f:
			f.write(text)
	return '#include "d0.h"\nresource(1) 1;\n'


def string_script(size, byte):
	return b'resource(1) "' + byte * size + b'";\n'


def chain_script(n, uses=1):
	lines = ["#define A%d A%d\n" % (i, i + 1) for i in range(n)]
	lines.append("#define A%d 1,\n" % n)
	return "".join(lines) + "resource(1) array {%s 0 };\n" % (" A0" * uses)


def parameters_script(n):
	names = ",".join("p%d" % i for i in range(n))
	values = ",".join("0" for _ in range(n))
	return "#define F(%s) p%d\nresource(1) F(%s);\n" % (names, n - 1, values)


def bomb_script(levels):
	lines = ["#define A0 1,\n"] + ["#define A%d A%d A%d\n" % (i, i - 1, i - 1) for i in range(1, levels + 1)]
	return "".join(lines) + "resource(1) array { A%d 0 };\n" % levels


def time_command(command, cwd, runs):
	times = []
	for _ in range(runs):
		start = time.perf_counter()
		done = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
		times.append(time.perf_counter() - start)
		if done.returncode not in (0, 1):
			sys.exit("%s failed: %s" % (" ".join(command), done.stderr.decode(errors="replace")))
	return statistics.median(times)


def write(path, text):
	with open(path, "wb") as f:
		f.write(text if isinstance(text, bytes) else text.encode())


def row(name, times):
	return "| %s | %s | %.1f |" % (name, ", ".join("%.4f" % t for t in times), times[2] / times[0])


def main():
	p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
	p.add_argument("--quor", required=True, help="the quor command")
	p.add_argument("--runs", type=int, default=5, help="runs per measurement; the median is kept")
	args = p.parse_args()
	quor = os.path.abspath(args.quor)
	rows = ["| workload | median seconds at N, 4N, 16N | t(16N)/t(N) |", "|---|---|---|"]
	with tempfile.TemporaryDirectory() as root:
		for kind, make in (("colliding", colliding_script), ("plain", plain_script)):
			compile_times, list_times, decompile_times = [], [], []
			for n in (5000, 20000, 80000):
				write(os.path.join(root, "ids.script"), make(n))
				compile_times.append(time_command([quor, "-o", "ids.rsrc", "ids.script"], root, args.runs))
				list_times.append(time_command([quor, "-l", "ids.rsrc"], root, args.runs))
				decompile_times.append(time_command([quor, "-d", "-o", "back.script", "ids.rsrc"], root, args.runs))
			rows.append(row("%s ids, compile (N = 5,000 resources)" % kind, compile_times))
			rows.append(row("%s ids in a resource file, list" % kind, list_times))
			rows.append(row("%s ids in a resource file, decompile" % kind, decompile_times))
		times = []
		for openings in (1 << 14, 1 << 16, 1 << 18):
			write(os.path.join(root, "diamond.script"), diamond(root, openings))
			times.append(time_command([quor, "-I", ".", "-o", "d.rsrc", "diamond.script"], root, args.runs))
		rows.append(row("include diamond (N = 16,384 openings)", times))
		write(os.path.join(root, "diamond.script"), diamond(root, 1 << 31))
		bound = time_command([quor, "-I", ".", "-o", "d.rsrc", "diamond.script"], root, 1)
		for kind, byte in (("NUL bytes", b"\0"), ("plain text", b"a")):
			times = []
			for size in (1 << 22, 1 << 24, 1 << 26):
				write(os.path.join(root, "s.script"), string_script(size, byte))
				times.append(time_command([quor, "-o", "s.rsrc", "s.script"], root, args.runs))
			rows.append(row("a string of %s (N = 4 MiB)" % kind, times))
		for name, make, sizes in (
				("a macro chain, one use (N = 5,000 macros)", chain_script, (5000, 20000, 80000)),
				("a macro chain, 20 uses in a line (N = 1,250 macros)", lambda n: chain_script(n, 20),
					(1250, 5000, 20000)),
				("a macro of N parameters (N = 20,000)", parameters_script, (20000, 80000, 320000))):
			times = []
			for n in sizes:
				write(os.path.join(root, "m.script"), make(n))
				times.append(time_command([quor, "--check", "m.script"], root, args.runs))
			rows.append(row(name, times))
		write(os.path.join(root, "bomb.script"), bomb_script(24))
		bomb = time_command([quor, "--check", "bomb.script"], root, 1)
	print("\n".join(rows))
	print("\na line whose macros double 24 times stops at the bound of 1,000,000 tokens after %.2f s" % bomb)
	print("\nan include diamond of 30 levels stops at the bound of 1,000,000 openings after %.2f s" % bound)


if __name__ == "__main__":
	main()
