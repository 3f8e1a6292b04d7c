#!/usr/bin/env python3
"""Timings of the command's picture work.

Drawing: `quor -x` of a resource file holding many vector icons, drawn at
64 pixels, per icon, against `rsvg-convert` drawing each icon's SVG (as
quor -x writes it) at 64 pixels, one process per icon, as a user
converting icons one by one runs it. Target: quor at most 0.1 x
rsvg-convert's time per icon.

Import: a compile of a large and a mini icon imported from PNG files
(RGBA, so that every pixel takes the nearest-colour search), against the
same compile of the same icons as raw index bytes. Target: the PNG import
adds at most 2 ms.

    python3 bench/pictures.py --quor build-bench/quor [--icons 400] [--runs 7]
"""
import argparse
import os
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join(ROOT, "tests", "data", "icons")


def timed(command, cwd, cpu=None):
	"""Wall time of one run; its processor time (user and system) is added
	to the list cpu when one is given, a steadier figure on a busy machine."""
	before = resource.getrusage(resource.RUSAGE_CHILDREN)
	start = time.perf_counter()
	subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
	wall = time.perf_counter() - start
	after = resource.getrusage(resource.RUSAGE_CHILDREN)
	if cpu is not None:
		cpu.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
	return wall


def make_icon_file(quor, work, count):
	fixtures = sorted(f for f in os.listdir(ICONS) if f.endswith(".ncif"))
	for name in fixtures:
		shutil.copy(os.path.join(ICONS, name), work)
	lines = ['resource(%d, "icon %d") #\'VICN\' import "%s";' % (i + 1, i + 1, fixtures[i % len(fixtures)])
		for i in range(count)]
	with open(os.path.join(work, "icons.script"), "w") as out:
		out.write("\n".join(lines) + "\n")
	subprocess.run([quor, "-o", "icons.rsrc", "icons.script"], cwd=work, check=True)


def bench_drawing(quor, rsvg, work, count, runs):
	make_icon_file(quor, work, count)
	quor_times = []
	for run in range(runs):
		out = "out%d" % run
		quor_times.append(timed([quor, "-x", out, "--size", "64", "icons.rsrc"], work) / count)
	svgs = sorted(f for f in os.listdir(os.path.join(work, "out0")) if f.endswith(".svg"))
	# rsvg-convert one process per icon, over the same icons.
	rsvg_times = []
	for run in range(runs):
		total = 0.0
		for svg in svgs:
			total += timed([rsvg, "-w", "64", "-h", "64", "-o", "rsvg.png", os.path.join("out0", svg)], work)
		rsvg_times.append(total / len(svgs))
	q, r = statistics.median(quor_times), statistics.median(rsvg_times)
	print("| drawing, per icon at 64 px (%d icons) | quor -x %.3f ms | rsvg-convert %.3f ms | %.3f | %s |" % (
		count, q * 1000, r * 1000, q / r, "met" if q / r <= 0.1 else "NO"))


def rgba_png(side, seed):
	rows = []
	for y in range(side):
		row = bytearray([0])
		for x in range(side):
			row += bytes([(x * 37 + seed) % 256, (y * 53 + seed) % 256, (x * y + seed) % 256,
				0 if (x + y) % 7 == 0 else 255])
		rows.append(bytes(row))
	def chunk(kind, data):
		return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
	return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
		+ chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def bench_import(quor, work, runs):
	for side, name in ((32, "large"), (16, "mini")):
		with open(os.path.join(work, name + ".png"), "wb") as out:
			out.write(rgba_png(side, side))
		with open(os.path.join(work, name + ".idx"), "wb") as out:
			out.write(bytes((i * 7) % 255 for i in range(side * side)))
	with open(os.path.join(work, "png.script"), "w") as out:
		out.write('resource large_icon import "large.png";\nresource mini_icon import "mini.png";\n')
	with open(os.path.join(work, "raw.script"), "w") as out:
		out.write('resource large_icon import "large.idx";\nresource mini_icon import "mini.idx";\n')
	times = {"png": [], "raw": []}
	cpu = {"png": [], "raw": []}
	for run in range(runs * 20):
		for kind in ("png", "raw"):
			times[kind].append(timed([quor, "-w", "-o", kind + ".rsrc", kind + ".script"], work, cpu[kind]))
	p, r = statistics.median(times["png"]), statistics.median(times["raw"])
	pc, rc = statistics.median(cpu["png"]), statistics.median(cpu["raw"])
	print("| import of a large and a mini icon from PNG | %.3f ms (processor %.3f) | raw indices %.3f ms (%.3f) "
		"| adds %.3f ms (%.3f) | %s |" % (p * 1000, pc * 1000, r * 1000, rc * 1000, (p - r) * 1000,
		(pc - rc) * 1000, "met" if p - r <= 0.002 else "NO"))


def main():
	parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
	parser.add_argument("--quor", required=True)
	parser.add_argument("--rsvg", default=shutil.which("rsvg-convert"))
	parser.add_argument("--icons", type=int, default=400)
	parser.add_argument("--runs", type=int, default=5)
	args = parser.parse_args()
	quor = os.path.abspath(args.quor)
	print("| what | quor | against | ratio or cost | target |")
	print("|---|---|---|---|---|")
	with tempfile.TemporaryDirectory() as work:
		if args.rsvg:
			bench_drawing(quor, args.rsvg, work, args.icons, args.runs)
		else:
			print("rsvg-convert is not installed (librsvg2-bin): the drawing is not compared", file=sys.stderr)
		bench_import(quor, work, args.runs)


if __name__ == "__main__":
	main()
