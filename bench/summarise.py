#!/usr/bin/env python3
"""Prints bench/compare's tables from its meta and results files.

    summarise.py META.tsv RESULTS.tsv [FORMATS.tsv [LAYOUTS.tsv]]

RESULTS rows: megapixels, tool, run, seconds, peak KiB, output bytes, CPU seconds.
FORMATS rows: format (jpg, png), tool, run, seconds, peak KiB, output bytes, CPU seconds.
LAYOUTS rows: megapixels, layout, tool, run, seconds, peak KiB, output bytes, CPU seconds.
META rows: key, values... (see bench/compare).

Times are medians of the runs: wall clock, and CPU time (user + system of the
whole process tree), which a shared machine's other load moves far less.
"""
import statistics
import sys

TOOLS = ["cat", "tessarine", "netpbm", "jp2a", "imagemagick", "chafa"]
LABELS = {
    "cat": "cat (floor)",
    "tessarine": "tessarine-cli",
    "netpbm": "netpbm pipeline",
    "jp2a": "jp2a (JPEG)",
    "imagemagick": "ImageMagick",
    "chafa": "chafa",
}
MIB = 1024 * 1024


# Bits per pixel of the pixel storage each layout's file implies.
LAYOUT_BITS = {"1": 1, "4": 4, "8": 8, "rle4": 4, "rle8": 8, "16": 16, "16f": 16,
               "24": 24, "24core": 24, "24td": 24, "32": 32, "32f": 32}
LAYOUT_NAMES = {"1": "1-bit", "4": "4-bit", "8": "8-bit", "rle4": "RLE4", "rle8": "RLE8",
                "16": "16-bit 5-5-5", "16f": "16-bit 5-6-5 bit fields (V4)", "24": "24-bit",
                "24core": "24-bit core header", "24td": "24-bit top-down", "32": "32-bit",
                "32f": "32-bit bit fields (V5)"}


def ratio(a, b, digits=3):
    return ("%%.%df" % digits) % (a / b) if b else "-"


def print_table(header, rows):
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    print("| " + " | ".join(h.ljust(widths[i]) for i, h in enumerate(header)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print("| " + " | ".join(c.ljust(widths[i]) for i, c in enumerate(r)) + " |")
    print()


FORMAT_LABELS = {"jpg": "JPEG", "png": "PNG"}
FORMAT_TOOLS = ["tessarine", "decode", "jp2a", "chafa"]
DECODE_LABELS = {"jpg": "djpeg -outfile /dev/null", "png": "png_decode (libpng only)"}


def print_formats(meta, formats_path):
    times, cpus, peaks, outputs = {}, {}, {}, {}
    with open(formats_path, encoding="utf-8") as f:
        for line in f:
            fmt, tool, _run, secs, kib, out_bytes, cpu = line.rstrip("\n").split("\t")
            times.setdefault((fmt, tool), []).append(float(secs))
            cpus.setdefault((fmt, tool), []).append(float(cpu))
            peaks[(fmt, tool)] = max(peaks.get((fmt, tool), 0), int(kib))
            outputs[(fmt, tool)] = int(out_bytes)
    if not times and not meta.get("formats_fail"):
        return
    jpg_bytes, png_bytes = meta.get("formats_size", (0, 0))
    print("Formats: the same job on a 5000 x 5000 picture as JPEG (%.1f MiB, quality 90) and PNG (%.1f MiB);"
          % (jpg_bytes / MIB, png_bytes / MIB))
    print("median of %s runs; \"x decode\" is the time over decoding alone." % meta.get("runs", "?"))
    print()
    header = ["format", "tool", "median s", "min s", "x decode", "CPU s", "CPU x decode", "peak MiB", "output KiB",
              "notes"]
    rows = []
    for fmt in ["jpg", "png"]:
        medians = {t: statistics.median(times[(fmt, t)]) for t in FORMAT_TOOLS if (fmt, t) in times}
        cpu = {t: statistics.median(cpus[(fmt, t)]) for t in FORMAT_TOOLS if (fmt, t) in cpus}
        for tool in FORMAT_TOOLS:
            key = (fmt, tool)
            label = {"tessarine": LABELS["tessarine"], "decode": DECODE_LABELS[fmt], "jp2a": "jp2a", "chafa": "chafa"}[tool]
            if key in meta.get("formats_fail", {}):
                verdict, detail = meta["formats_fail"][key]
                rows.append([FORMAT_LABELS[fmt], label, "-", "-", "-", "-", "-", "-", "-",
                             "failed (%s)%s" % (verdict, ": " + detail.strip() if detail.strip() else "")])
                continue
            if tool not in medians:
                continue
            median = medians[tool]
            notes = []
            if tool == "tessarine":
                if "decode" in medians:
                    notes.append("within 1.15 x decode: %s" % ("met" if median <= 1.15 * medians["decode"] else "not met"))
                for peer in ["jp2a", "chafa"]:
                    if peer in medians:
                        notes.append("%s: %.1f x faster" % (peer, medians[peer] / median))
            rows.append([
                FORMAT_LABELS[fmt], label, "%.4f" % median, "%.4f" % min(times[key]),
                "%.2f" % (median / medians["decode"]) if "decode" in medians else "-",
                "%.4f" % cpu[tool],
                ratio(cpu[tool], cpu["decode"], 2) if "decode" in cpu else "-",
                "%.1f" % (peaks[key] / 1024),
                "-" if tool == "decode" else "%.0f" % (outputs[key] / 1024),
                "; ".join(notes),
            ])
    print_table(header, rows)


# The layouts whose file is read as it is stored, 3 bytes a pixel: within 2 x cat.
CAT_BOUND_LAYOUTS = {"24", "24core", "24td"}


def print_layouts(meta, layouts_path):
    times, cpus, peaks = {}, {}, {}
    with open(layouts_path, encoding="utf-8") as f:
        for line in f:
            mp, layout, tool, _run, secs, kib, _out, cpu = line.rstrip("\n").split("\t")
            key = (int(mp), layout, tool)
            times.setdefault(key, []).append(float(secs))
            cpus.setdefault(key, []).append(float(cpu))
            peaks[key] = max(peaks.get(key, 0), int(kib))
    if not times and not meta["layout_fail"]:
        return
    print("Layouts: the same picture in each pixel layout; median seconds of the runs, whole process,")
    print("wall clock and CPU time (user + system of every process of the command).")
    print("Goals: tessarine-cli <= 0.10 x the netpbm pipeline by CPU time and <= 0.15 x by wall clock;")
    print("peak memory <= 16 MiB + the monochrome bitmap of the picture; 24-bit layouts within 2 x cat.")
    print()
    header = ["layout", "MP", "file MiB", "cat s", "tessarine s", "netpbm s", "x netpbm", "x cat",
              "tessarine CPU s", "netpbm CPU s", "CPU x netpbm", "peak MiB", "budget MiB", "goals"]
    rows = []
    for (mp, layout), (size, w, h) in sorted(meta["layout_size"].items(),
                                             key=lambda kv: (kv[0][0], list(LAYOUT_BITS).index(kv[0][1]))):
        med = {t: statistics.median(times[(mp, layout, t)]) for t in ("cat", "tessarine", "netpbm")
               if (mp, layout, t) in times}
        cpu = {t: statistics.median(cpus[(mp, layout, t)]) for t in ("tessarine", "netpbm")
               if (mp, layout, t) in cpus}
        monochrome = ((w + 31) // 32 * 4) * h
        budget = monochrome / MIB + 16
        peak = peaks.get((mp, layout, "tessarine"), 0) / 1024
        goals = []
        if "tessarine" in cpu and "netpbm" in cpu:
            goals.append("CPU " + ("met" if cpu["tessarine"] <= 0.10 * cpu["netpbm"] else "NOT met"))
        if "tessarine" in med and "netpbm" in med:
            goals.append("wall " + ("met" if med["tessarine"] <= 0.15 * med["netpbm"] else "NOT met"))
        if "tessarine" in med and "cat" in med and layout in CAT_BOUND_LAYOUTS:
            goals.append("2 x cat " + ("met" if med["tessarine"] <= 2 * med["cat"] else "NOT met"))
        if "tessarine" in med:
            goals.append("memory " + ("met" if peak <= budget else "NOT met"))
        for (fmp, flayout, tool), verdict in meta["layout_fail"].items():
            if (fmp, flayout) == (mp, layout):
                goals.append("%s failed (%s)" % (tool, verdict))
        rows.append([
            LAYOUT_NAMES[layout], str(mp), "%.1f" % (size / MIB),
            "%.4f" % med["cat"] if "cat" in med else "-",
            "%.4f" % med["tessarine"] if "tessarine" in med else "-",
            "%.4f" % med["netpbm"] if "netpbm" in med else "-",
            "%.3f" % (med["tessarine"] / med["netpbm"]) if "tessarine" in med and "netpbm" in med else "-",
            "%.1f" % (med["tessarine"] / med["cat"]) if "tessarine" in med and "cat" in med else "-",
            "%.4f" % cpu["tessarine"] if "tessarine" in cpu else "-",
            "%.4f" % cpu["netpbm"] if "netpbm" in cpu else "-",
            ratio(cpu["tessarine"], cpu["netpbm"]) if "tessarine" in cpu and "netpbm" in cpu else "-",
            "%.1f" % peak if "tessarine" in med else "-",
            "%.0f" % budget,
            "; ".join(goals),
        ])
    print_table(header, rows)
    print_baseline(meta, times, cpus, peaks)


# --baseline: a second tessarine-cli run right after the first in every round,
# so that a change in the machine's load falls on both alike.
def print_baseline(meta, times, cpus, peaks):
    keys = sorted((k for k in meta["layout_size"] if (k[0], k[1], "baseline") in times),
                  key=lambda k: (k[0], list(LAYOUT_BITS).index(k[1])))
    if not keys:
        return
    print("Before and after: the --baseline binary and tessarine-cli on the same files, one right after")
    print("the other in every round; medians, and the ratio after / before.")
    print()
    header = ["layout", "MP", "before s", "after s", "after / before", "before CPU s", "after CPU s",
              "CPU after / before", "before MiB", "after MiB", "text"]
    rows = []
    for mp, layout in keys:
        before, after = (mp, layout, "baseline"), (mp, layout, "tessarine")
        if after not in times:
            continue
        wall = [statistics.median(times[k]) for k in (before, after)]
        cpu = [statistics.median(cpus[k]) for k in (before, after)]
        rows.append([
            LAYOUT_NAMES[layout], str(mp), "%.4f" % wall[0], "%.4f" % wall[1], ratio(wall[1], wall[0]),
            "%.4f" % cpu[0], "%.4f" % cpu[1], ratio(cpu[1], cpu[0]),
            "%.1f" % (peaks[before] / 1024), "%.1f" % (peaks[after] / 1024),
            "DIFFERS" if (mp, layout) in meta["layout_differs"] else "same",
        ])
    print_table(header, rows)


def main(meta_path, results_path, formats_path=None, layouts_path=None):
    meta = {"note": [], "size": {}, "fail": {}, "missing": [], "layout_size": {}, "layout_fail": {},
            "layout_differs": []}
    with open(meta_path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            key = parts[0]
            if key == "note":
                meta["note"].append(parts[1])
            elif key == "size":
                meta["size"][int(parts[1])] = (int(parts[2]), int(parts[3]))
            elif key == "formats_size":
                meta["formats_size"] = (int(parts[1]), int(parts[2]))
            elif key == "formats_fail":
                meta.setdefault("formats_fail", {})[(parts[1], parts[2])] = (parts[3], parts[4] if len(parts) > 4 else "")
            elif key == "fail":
                meta["fail"][(int(parts[1]), parts[2])] = (parts[3], parts[4] if len(parts) > 4 else "")
            elif key == "layout_size":
                meta["layout_size"][(int(parts[1]), parts[2])] = (int(parts[3]), int(parts[4]), int(parts[5]))
            elif key == "layout_fail":
                meta["layout_fail"][(int(parts[1]), parts[2], parts[3])] = parts[4]
            elif key == "layout_differs":
                meta["layout_differs"].append((int(parts[1]), parts[2]))
            elif key == "missing":
                if parts[1] not in meta["missing"]:
                    meta["missing"].append(parts[1])
            else:
                meta[key] = parts[1]

    times, cpus, peaks, outputs = {}, {}, {}, {}
    with open(results_path, encoding="utf-8") as f:
        for line in f:
            mp, tool, _run, secs, kib, out_bytes, cpu = line.rstrip("\n").split("\t")
            key = (int(mp), tool)
            times.setdefault(key, []).append(float(secs))
            cpus.setdefault(key, []).append(float(cpu))
            peaks[key] = max(peaks.get(key, 0), int(kib))
            outputs[key] = int(out_bytes)

    print()
    print("Whole-process time on a page-cached file, median of %s runs (after warm-up);" % meta.get("runs", "?"))
    print("peak memory = ru_maxrss of the largest process (for a pipeline: its largest member).")
    print("Cores: %s; load average (1, 5, 15 min) before: %s, after: %s; timer overhead (`true`): %.2f ms."
          % (meta.get("cores", "?"), meta.get("load_before", "?"), meta.get("load_after", "?"),
             float(meta.get("overhead", "0")) * 1000))
    for n in meta["note"]:
        print("Note: " + n)
    if meta["missing"]:
        print("Not installed, left out: " + ", ".join(meta["missing"]))
    print()
    header = ["tool", "MP", "median s", "min s", "x netpbm", "x cat", "CPU s", "CPU x netpbm", "peak MiB",
              "output KiB", "notes"]
    rows = []
    for mp in sorted(meta["size"]):
        bmp_bytes, jpg_bytes = meta["size"][mp]
        medians = {t: statistics.median(times[(mp, t)]) for t in TOOLS if (mp, t) in times}
        cpu = {t: statistics.median(cpus[(mp, t)]) for t in TOOLS if (mp, t) in cpus}
        for tool in TOOLS:
            key = (mp, tool)
            if key in meta["fail"]:
                verdict, detail = meta["fail"][key]
                if verdict == "timeout":
                    text = "skipped: a run took over %s s" % meta.get("timeout", "?")
                else:
                    text = "failed (%s)%s" % (verdict, ": " + detail.strip() if detail.strip() else "")
                rows.append([LABELS[tool], str(mp), "-", "-", "-", "-", "-", "-", "-", "-", text])
                continue
            if tool not in medians:
                continue
            median = medians[tool]
            notes = []
            if tool == "jp2a":
                notes.append("reads a %.1f MiB JPEG" % (jpg_bytes / MIB))
            if tool == "tessarine":
                budget = 1.3 * bmp_bytes / MIB + 16
                peak = peaks[key] / 1024
                notes.append("budget %.0f MiB (1.3 x %.1f MiB file + 16): %s"
                             % (budget, bmp_bytes / MIB, "within" if peak <= budget else "OVER"))
                if "netpbm" in medians:
                    goal = median <= medians["netpbm"] / 2
                    notes.append("half of netpbm: %s" % ("met" if goal else "not met"))
                if "cat" in medians:
                    notes.append("15 x cat: %s" % ("met" if median <= 15 * medians["cat"] else "not met"))
            rows.append([
                LABELS[tool],
                str(mp),
                "%.4f" % median,
                "%.4f" % min(times[key]),
                "%.2f" % (median / medians["netpbm"]) if "netpbm" in medians else "-",
                "%.1f" % (median / medians["cat"]) if "cat" in medians else "-",
                "%.4f" % cpu[tool],
                ratio(cpu[tool], cpu["netpbm"], 2) if "netpbm" in cpu else "-",
                "%.1f" % (peaks[key] / 1024),
                "-" if tool == "cat" else "%.0f" % (outputs[key] / 1024),
                "; ".join(notes),
            ])
    if rows:
        print_table(header, rows)
    if formats_path:
        print_formats(meta, formats_path)
    if layouts_path:
        print_layouts(meta, layouts_path)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4, 5):
        print("usage: summarise.py META.tsv RESULTS.tsv [FORMATS.tsv [LAYOUTS.tsv]]", file=sys.stderr)
        sys.exit(2)
    main(*sys.argv[1:])
