#!/usr/bin/env python3
"""Side-by-side timings of quor against other platforms' resource compilers
and against the floors of reading and writing the bytes.

Generates each workload in both script languages, checks that every tool
writes the same resource bytes, then prints median times, peak memory, the
ratios quor/peer and quor/floor, the scaling factors and whether the
targets hold. Peers that are not installed are left out; the floors are
`cat` and `wc -l` reading the script and, for a decompile, `cat` writing
the expected script into a file.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import readers  # noqa: E402
import workloads  # noqa: E402

MIB = 1024 * 1024
LAUNCHER = None

# Sizes at which the faster peer takes about a second on the machine the
# figures were taken on; --scale multiplies them.
DEFAULT_SIZES = {"a": 200000, "b": 16384, "c": 2000000, "d": 1, "e": 1}
SCALED = ("a", "b", "c")


# ---- the tools ------------------------------------------------------------------

def find_tool(names):
	for name in names:
		path = shutil.which(name) or (name if os.path.isabs(name) and os.access(name, os.X_OK) else None)
		if path:
			return path
	return None


def find_peers(args):
	peers = {}
	llvm_rc = args.llvm_rc or find_tool(["llvm-rc", "llvm-rc-14", "/usr/lib/llvm-14/bin/llvm-rc"])
	if llvm_rc and not args.no_llvm_rc:
		peers["llvm-rc"] = llvm_rc
	windres = args.windres or find_tool(["x86_64-w64-mingw32-windres", "windres"])
	if windres and not args.no_windres:
		peers["windres"] = windres
	return peers


def compile_command(tool, path, script, out):
	if tool == "quor":
		# Without the preprocessor, as the peers run.
		return [path, "--no-preprocess", "-o", out, script]
	if tool == "llvm-rc":
		return [path, "-no-preprocess", "-fo", out, script]
	return [path, "--preprocessor=cat", "-i", script, "-O", "res", "-o", out]


def decompile_command(tool, path, resources, out):
	if tool == "quor":
		return [path, "-d", "-o", out, resources]
	return [path, "-i", resources, "-O", "rc", "-o", out]


# The floors: what reading the script costs (cat copies it to /dev/null,
# wc -l also looks at every byte), and what writing a script of the
# decompiled size costs. A command may begin with the launcher's "-o FILE",
# which sends its standard output into FILE.
READ_FLOORS = ("cat", "wc -l")
WRITE_FLOOR = "write"


def read_floor_commands(script):
	return {"cat": ["cat", script], "wc -l": ["wc", "-l", script]}


def write_floor_command(expected, out):
	return ["-o", out, "cat", expected]


# ---- one measured run -----------------------------------------------------------

class Failed(Exception):
	pass


class TimedOut(Failed):
	pass


def build_launcher(root):
	"""Compiles the measuring launcher into root; returns its path."""
	source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "measure.cpp")
	target = os.path.join(root, "quor_measure")
	compiler = os.environ.get("CXX", "c++")
	subprocess.run([compiler, "-O2", "-o", target, source], check=True)
	return target


def run_once(command, timeout):
	"""Runs command; returns (seconds, peak resident bytes). Raises Failed."""
	launcher = [LAUNCHER, "%d" % max(1, int(timeout))]
	proc = subprocess.run(launcher + command, stdin=subprocess.DEVNULL,
		capture_output=True, text=True, errors="replace")
	fields = proc.stdout.split()
	if proc.returncode != 0 or len(fields) != 3:
		raise Failed("launcher failed: " + proc.stderr.strip()[:300])
	elapsed, peak_kib, code = float(fields[0]), int(fields[1]), int(fields[2])
	if code == 128 + 9:
		raise TimedOut("timed out after %g s" % timeout)
	if code != 0:
		raise Failed("exit %d: %s" % (code, proc.stderr.strip()[:300]))
	return elapsed, peak_kib * 1024


def run_into(result, command, timeout):
	"""Adds one run's time and peak to result; records a failure instead."""
	try:
		elapsed, peak = run_once(command, timeout)
	except TimedOut as failure:
		# The timeout is a lower bound of the time, which still bounds
		# quor's ratio to it from above.
		result.update(error=str(failure), at_least=timeout)
		return
	except Failed as failure:
		result["error"] = str(failure)
		return
	result["times"].append(elapsed)
	result["peaks"].append(peak)


def measure_side_by_side(kind, commands, args):
	"""Runs every tool's command args.runs times, in rounds that take the
	tools in turn (each round in another order), so that a change in the
	machine's load falls on all of them alike. Returns each tool's median
	time and peak memory, or its failure."""
	results = {tool: {"times": [], "peaks": []} for tool in commands}
	for tool in commands:
		if args.timed_out is not None and (kind, tool) in args.timed_out:
			# The scaling runs saw it time out on a smaller input.
			results[tool].update(error="skipped", at_least=args.timeout)
	order = list(commands)
	for round_number in range(args.runs):
		turn = order[round_number % len(order):] + order[:round_number % len(order)]
		for tool in turn:
			if "error" not in results[tool]:
				run_into(results[tool], commands[tool], args.timeout)
	for tool, result in results.items():
		if "at_least" in result and args.timed_out is not None:
			args.timed_out.add((kind, tool))
		if "error" not in result:
			result["time"] = statistics.median(result["times"])
			result["peak"] = statistics.median(result["peaks"])
	return results


# ---- one workload ---------------------------------------------------------------

def write_workload(work, folder):
	os.makedirs(folder, exist_ok=True)
	paths = {"script": os.path.join(folder, "in.script"), "rc": os.path.join(folder, "in.rc")}
	with open(paths["script"], "w") as f:
		f.write(work.quor_text())
	with open(paths["rc"], "w") as f:
		f.write(work.rc_text())
	return paths


def check_bytes(tool, found, expected, ordered=True):
	"""None when found holds the expected resources; the peers may sort them."""
	if not ordered:
		found, expected = sorted(found, key=repr), sorted(expected, key=repr)
	if found == expected:
		return None
	if len(found) != len(expected):
		return "%s wrote %d resources, expected %d" % (tool, len(found), len(expected))
	for (fid, fdata), (eid, edata) in zip(found, expected):
		if fid != eid or fdata != edata:
			return "%s: resource %s differs (%d bytes, expected %d)" % (tool, eid, len(fdata), len(edata))
	return "%s: output differs" % tool


def compile_workload(work, paths, tools, args):
	"""Times every compiler and the read floors on the workload; checks the
	compilers' bytes once."""
	commands, outputs = {}, {}
	for tool, path in tools.items():
		source = paths["script"] if tool == "quor" else paths["rc"]
		outputs[tool] = os.path.join(os.path.dirname(source), tool + (".rsrc" if tool == "quor" else ".res"))
		commands[tool] = compile_command(tool, path, source, outputs[tool])
	commands.update(read_floor_commands(paths["script"]))
	results = measure_side_by_side("compile", commands, args)
	for tool, result in results.items():
		if tool in READ_FLOORS:
			continue
		result["output"] = outputs[tool]
		if "error" in result:
			continue
		if tool == "quor":
			result["wrong"] = check_bytes(tool, readers.read_rsrc(outputs[tool]), work.expected)
		else:
			result["wrong"] = check_bytes(tool, readers.read_res(outputs[tool]), work.rc_expected, ordered=False)
	return results


def decompile_source(tool, compiled):
	"""The resources a decompiler reads: quor's own, or a peer's .res."""
	for maker in (("quor",) if tool == "quor" else ("llvm-rc", "windres")):
		if maker in compiled and "error" not in compiled[maker]:
			return compiled[maker]["output"]
	return None


def expected_script(command, script, args):
	"""A copy of the script quor's decompile writes, which the write floor
	copies; None when that decompile fails (the timed runs report it)."""
	try:
		run_once(command, args.timeout)
	except Failed:
		return None
	expected = script + ".expected"
	shutil.copyfile(script, expected)
	return expected


def decompile_workload(work, paths, compiled, tools, args):
	"""Times quor and windres decompiling the same resources, beside the
	floors of reading the script and of writing one of the same size."""
	commands, outputs = {}, {}
	for tool in ("quor", "windres"):
		source = decompile_source(tool, compiled)
		if tool not in tools or source is None:
			continue
		outputs[tool] = source + (".script" if tool == "quor" else ".rc")
		commands[tool] = decompile_command(tool, tools[tool], source, outputs[tool])
	if "quor" in commands:
		expected = expected_script(commands["quor"], outputs["quor"], args)
		if expected is not None:
			commands[WRITE_FLOOR] = write_floor_command(expected, expected + ".copy")
		commands.update(read_floor_commands(paths["script"]))
	results = measure_side_by_side("decompile", commands, args)
	if "quor" in results and "error" not in results["quor"]:
		results["quor"]["wrong"] = check_round_trip(work, tools["quor"], outputs["quor"], args)
	return results


def check_round_trip(work, quor, script, args):
	again = script + ".rsrc"
	try:
		run_once([quor, "-o", again, script], args.timeout)
	except Failed as failure:
		return "decompiled script does not compile: %s" % failure
	return check_bytes("quor round trip", readers.read_rsrc(again), work.expected)


# ---- reporting ------------------------------------------------------------------

def fmt_time(result):
	if "at_least" in result:
		return "> %g" % result["at_least"]
	if "error" in result:
		return "failed"
	return "%.4f" % result["time"]


def fmt_peak(result):
	return "-" if "error" in result else "%.1f" % (result["peak"] / MIB)


def peer_time(peer):
	"""A peer's time, or the lower bound a timed-out peer leaves."""
	if "at_least" in peer:
		return peer["at_least"]
	return None if "error" in peer else peer["time"]


def ratio(quor, peer):
	"""quor/peer; against a timed-out peer an upper bound."""
	time = peer_time(peer)
	if "error" in quor or not time:
		return None
	return quor["time"] / time


def fmt_ratio(quor, peer):
	r = ratio(quor, peer)
	if r is None:
		return ""
	return ("< %.3f" if "at_least" in peer else "%.3f") % r


def print_rows(title, work, input_bytes, results, out):
	for tool, result in results.items():
		r = fmt_ratio(results["quor"], result) if tool != "quor" and "quor" in results else ""
		out.append("| %s | %s | %s | %.1f | %s | %s | %s | %s |" % (
			work.key, title, work.size_label, input_bytes / MIB, tool,
			fmt_time(result), fmt_peak(result), r))
		if "error" in result and "at_least" not in result:
			out.append("|   | %s: %s |" % (tool, result["error"]))
		elif result.get("wrong"):
			out.append("|   | WRONG BYTES: %s |" % result["wrong"])


def table_header():
	return ["| wl | run | size | input MiB | tool | median s | peak MiB | quor/tool |",
		"|---|---|---|---|---|---|---|---|"]


# ---- the targets ------------------------------------------------------------------

def compile_checks(key, results, checks):
	quor = results.get("quor")
	peers = [r for t, r in results.items() if t not in ("quor", WRITE_FLOOR) + READ_FLOORS and peer_time(r)]
	if not quor or "error" in quor or not peers:
		return
	r = ratio(quor, min(peers, key=peer_time))
	checks.append(("compile %s: quor <= 0.5 x faster peer" % key, r, r <= 0.5))
	r = ratio(quor, results.get("llvm-rc", {"error": 1}))
	if key == "b" and r is not None:
		checks.append(("compile b: quor <= 0.25 x llvm-rc", r, r <= 0.25))


def decompile_checks(key, results, checks):
	r = ratio(results.get("quor", {"error": 1}), results.get("windres", {"error": 1}))
	if r is not None:
		checks.append(("decompile %s: quor <= 0.5 x windres" % key, r, r <= 0.5))


# quor's time as a multiple of a floor measured in the same rounds:
# (workload, run, floor, largest multiple).
FLOOR_TARGETS = [
	("a", "compile", "wc -l", 6), ("a", "decompile", "wc -l", 6),
	("b", "compile", "wc -l", 10), ("b", "decompile", WRITE_FLOOR, 4),
	("c", "compile", "wc -l", 12), ("c", "decompile", WRITE_FLOOR, 4),
	("d", "compile", "cat", 2), ("e", "compile", "cat", 1.3),
]


def floor_checks(key, what, results, checks):
	for target_key, target_run, floor, factor in FLOOR_TARGETS:
		if target_key != key or target_run != what:
			continue
		r = ratio(results.get("quor", {"error": 1}), results.get(floor, {"error": 1}))
		if r is not None:
			checks.append(("%s %s: quor <= %g x %s" % (what, key, factor, floor), r, r <= factor))


# Peak memory as a multiple of the resources' bytes, plus 16 MiB for the
# process and its buffers; the compile of the blob holds it to 2.
def memory_factor(key, what):
	return 2 if (key, what) == ("b", "compile") else 4


def memory_check(key, what, work, result, checks):
	if "error" in result:
		return
	factor = memory_factor(key, what)
	limit = factor * work.resource_bytes() + 16 * MIB
	checks.append(("memory %s %s: peak <= %d x bytes + 16 MiB (%.1f MiB)" % (what, key, factor, limit / MIB),
		result["peak"] / limit, result["peak"] <= limit))


# ---- the runs ---------------------------------------------------------------------

def run_workload(key, size, tools, args, root):
	work = workloads.BUILDERS[key](size)
	paths = write_workload(work, os.path.join(root, "%s-%d" % (key, size)))
	input_bytes = os.path.getsize(paths["script"])
	compiled = compile_workload(work, paths, tools, args)
	decompiled = decompile_workload(work, paths, compiled, tools, args) if key in SCALED or key == "d" else {}
	return work, input_bytes, compiled, decompiled


def main_table(tools, args, root, sizes, checks, failures):
	out = table_header()
	for key in args.workloads:
		work, input_bytes, compiled, decompiled = run_workload(key, sizes[key], tools, args, root)
		print_rows("compile", work, input_bytes, compiled, out)
		if decompiled:
			print_rows("decompile", work, input_bytes, decompiled, out)
		compile_checks(key, compiled, checks)
		floor_checks(key, "compile", compiled, checks)
		if key in SCALED:
			decompile_checks(key, decompiled, checks)
		floor_checks(key, "decompile", decompiled, checks)
		if key in ("b", "c"):
			memory_check(key, "compile", work, compiled["quor"], checks)
			if "quor" in decompiled:
				memory_check(key, "decompile", work, decompiled["quor"], checks)
		for result in list(compiled.values()) + list(decompiled.values()):
			if result.get("wrong"):
				failures.append(result["wrong"])
		sys.stdout.write("measured %s\n" % work.title)
		sys.stdout.flush()
	return out


def scaling_table(tools, args, root, sizes, checks):
	out = ["| wl | run | tool | N | 4N | 16N | t(16N)/t(N) |", "|---|---|---|---|---|---|---|"]
	for key in [k for k in args.workloads if k in SCALED]:
		base = max(1, int(sizes[key] * args.scaling_base))
		args.timed_out = set()
		runs = [run_workload(key, base * m, tools, args, root) for m in (1, 4, 16)]
		args.timed_out = None
		for what, index in (("compile", 2), ("decompile", 3)):
			for tool in [t for t in runs[0][index] if t not in READ_FLOORS + (WRITE_FLOOR,)]:
				row = [r[index].get(tool, {"error": "absent"}) for r in runs]
				times = [fmt_time(r) for r in row]
				factor = None if any("error" in r for r in row) else row[2]["time"] / row[0]["time"]
				out.append("| %s | %s | %s | %s | %s |" % (key, what, tool, " | ".join(times),
					"%.2f" % factor if factor is not None else ""))
				if tool == "quor" and factor is not None:
					checks.append(("linear %s %s: t(16N) <= 18 x t(N)" % (what, key), factor, factor <= 18))
		sys.stdout.write("scaled %s from N=%d\n" % (key, base))
		sys.stdout.flush()
	return out


def tool_versions(tools):
	lines = []
	for tool, path in tools.items():
		flag = "--version"
		try:
			text = subprocess.run([path, flag], capture_output=True, text=True, timeout=10).stdout
		except (OSError, subprocess.SubprocessError):
			text = ""
		first = next((l for l in text.splitlines() if l.strip()), "")
		# llvm-rc has no --version; its real path names its release.
		version = first.strip() if any(c.isdigit() for c in first) else "no version output"
		lines.append("- %s: `%s` (%s)" % (tool, os.path.realpath(path), version))
	return lines


def machine_lines():
	cpu = "unknown"
	try:
		with open("/proc/cpuinfo") as f:
			cpu = next(l.split(":", 1)[1].strip() for l in f if l.startswith("model name"))
	except (OSError, StopIteration):
		pass
	load = os.getloadavg()
	return ["- machine: %s, %d cores, load %.2f %.2f %.2f at the start" % (cpu, os.cpu_count(), *load)]


def parse_args():
	here = os.path.dirname(os.path.abspath(__file__))
	p = argparse.ArgumentParser(description=__doc__)
	p.add_argument("--quor", default=os.path.join(here, "..", "build", "quor"), help="the quor command to time")
	p.add_argument("--llvm-rc", help="llvm-rc to compare against (found on PATH otherwise)")
	p.add_argument("--windres", help="windres to compare against (found on PATH otherwise)")
	p.add_argument("--no-llvm-rc", action="store_true")
	p.add_argument("--no-windres", action="store_true")
	p.add_argument("--runs", type=int, default=5, help="runs of each command; the median is shown")
	p.add_argument("--scale", type=float, default=1.0, help="multiplies the workload sizes")
	p.add_argument("--workloads", default="abcde", help="which workloads, e.g. 'ab'")
	p.add_argument("--no-scaling", action="store_true", help="skip the N, 4N, 16N runs")
	p.add_argument("--scaling-base", type=float, default=0.25, help="N as a fraction of the main size")
	p.add_argument("--timeout", type=int, default=60, help="whole seconds before a run counts as failed")
	p.add_argument("--measure", help="a built measuring launcher (compiled from measure.cpp otherwise)")
	p.add_argument("--keep", help="write the workloads into this folder and keep them")
	p.add_argument("--report", help="also write the tables to this Markdown file")
	return p.parse_args()


def main():
	args = parse_args()
	args.workloads = [k for k in args.workloads if k in workloads.BUILDERS]
	args.timed_out = None
	if not os.access(args.quor, os.X_OK):
		sys.exit("quor not found at %s (give --quor)" % args.quor)
	tools = {"quor": os.path.abspath(args.quor)}
	tools.update(find_peers(args))
	sizes = {k: max(1, int(v * args.scale)) if k in SCALED else v for k, v in DEFAULT_SIZES.items()}
	checks, failures = [], []
	root = args.keep or tempfile.mkdtemp(prefix="quor-bench-")
	os.makedirs(root, exist_ok=True)
	global LAUNCHER
	try:
		LAUNCHER = args.measure or build_launcher(root)
		floors = {name: find_tool([name]) for name in ("cat", "wc")}
		lines = machine_lines() + tool_versions(dict(tools, **floors)) + [""]
		lines += main_table(tools, args, root, sizes, checks, failures) + [""]
		if not args.no_scaling:
			lines += scaling_table(tools, args, root, sizes, checks) + [""]
		lines += ["| target | value | met |", "|---|---|---|"]
		lines += ["| %s | %.3f | %s |" % (name, value, "yes" if ok else "NO") for name, value, ok in checks]
	finally:
		if not args.keep:
			shutil.rmtree(root, ignore_errors=True)
	text = "\n".join(lines) + "\n"
	print(text)
	if args.report:
		with open(args.report, "w") as f:
			f.write(text)
	for failure in failures:
		print("wrong output: " + failure, file=sys.stderr)
	return 1 if failures else 0


if __name__ == "__main__":
	sys.exit(main())
