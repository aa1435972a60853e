#!/usr/bin/python3
"""Likeness of tessarine-cli's drawing modes against peer tools (chafa, jp2a), on
a set of pictures, with ../shared/quality/quality.py (its docstring gives the
measure: SSIM of the rendered text and the picture, blurred to a close and a far
viewing distance).

    bench/likeness.py [--cli build/cli/tessarine-cli] [--quality ../shared/quality]
                      [--columns 80,160] [--modes NAME,...] PICTURE...

Each tool mode is scored on every picture at every width, in the polarity its
output is meant for and in the other one; per mode the better polarity by median
is kept, as the quality README's table does. Prints the medians (close /
distance) per width and set, and, for each of our modes, on how many pictures it
is ahead of the best peer mode (by median), and of every peer mode. A benchmark:
never part of the tests.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))


def ours(cli, *args):
    return lambda pic, cols: [cli, '--lf', '--columns', str(cols), *args, pic]


def chafa(*args):
    return lambda pic, cols: ['chafa', '-f', 'symbols', '-c', 'none', '--animate', 'off',
                              '-s', f'{cols}x{4 * cols}', *args, pic]


def jp2a(*args):
    return lambda pic, cols: ['jp2a', f'--width={cols}', *args, pic]


def modes(cli):
    return {
        'ours -f █ --threshold auto': ours(cli, '-f', '█', '--threshold', 'auto'),
        'ours braille': ours(cli, '--glyphs', 'braille'),
        'ours braille auto': ours(cli, '--glyphs', 'braille', '--threshold', 'auto'),
        'ours braille fs': ours(cli, '--glyphs', 'braille', '--dither', 'floyd-steinberg'),
        'ours braille fs 60%': ours(cli, '--glyphs', 'braille', '--dither', 'floyd-steinberg', '--dither-strength', '60'),
        'ours braille fs auto': ours(cli, '--glyphs', 'braille', '--dither', 'floyd-steinberg', '--dither-strength', 'auto'),
        'ours braille atkinson': ours(cli, '--glyphs', 'braille', '--dither', 'atkinson'),
        'ours braille ordered': ours(cli, '--glyphs', 'braille', '--dither', 'ordered'),
        'ours sextants': ours(cli, '--glyphs', 'sextants'),
        'ours sextants auto': ours(cli, '--glyphs', 'sextants', '--threshold', 'auto'),
        'ours sextants fs': ours(cli, '--glyphs', 'sextants', '--dither', 'floyd-steinberg'),
        'ours sextants fs 30%': ours(cli, '--glyphs', 'sextants', '--dither', 'floyd-steinberg', '--dither-strength', '30'),
        'ours sextants fs auto': ours(cli, '--glyphs', 'sextants', '--dither', 'floyd-steinberg', '--dither-strength', 'auto'),
        'ours sextants atkinson': ours(cli, '--glyphs', 'sextants', '--dither', 'atkinson'),
        'ours quadrants': ours(cli, '--glyphs', 'quadrants'),
        'ours quadrants fs': ours(cli, '--glyphs', 'quadrants', '--dither', 'floyd-steinberg'),
        'ours halves fs': ours(cli, '--glyphs', 'halves', '--dither', 'floyd-steinberg'),
        'ours ramp': ours(cli, '--ramp', ' .:-=+*#%@'),
        'ours ramp fs': ours(cli, '--ramp', ' .:-=+*#%@', '--dither', 'floyd-steinberg'),
        'ours ramp blocks fs': ours(cli, '--ramp', ' ░▒▓█', '--dither', 'floyd-steinberg'),
        'chafa all': chafa('--symbols', 'all'),
        'chafa all dithered': chafa('--symbols', 'all', '--dither', 'diffusion'),
        'chafa braille': chafa('--symbols', 'braille'),
        'chafa braille dithered': chafa('--symbols', 'braille', '--dither', 'diffusion'),
        'chafa sextant dithered': chafa('--symbols', 'sextant', '--dither', 'diffusion'),
        'chafa block+border': chafa('--symbols', 'block+border'),
        'chafa ascii': chafa('--symbols', 'ascii'),
        'jp2a': jp2a(),
    }


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--cli', default=os.path.join(here, '..', 'build', 'cli', 'tessarine-cli'))
    p.add_argument('--quality', default=os.path.join(here, '..', '..', 'shared', 'quality'))
    p.add_argument('--columns', default='80,160')
    p.add_argument('--modes', default='')
    p.add_argument('--set', action='append', default=[], help='NAME=PIC,PIC,...')
    p.add_argument('--ours', action='append', default=[], help='more of our modes: ARGS (split at blanks)')
    a = p.parse_args()
    sys.path.insert(0, os.path.abspath(a.quality))
    import quality

    all_modes = modes(os.path.abspath(a.cli))
    for extra in a.ours:
        all_modes['ours ' + extra] = ours(os.path.abspath(a.cli), *extra.split())
    chosen = a.modes.split(',') if a.modes else list(all_modes)
    chosen += ['ours ' + extra for extra in a.ours if a.modes]
    sets = {}
    for s in a.set:
        name, pics = s.split('=', 1)
        sets[name] = pics.split(',')
    env = dict(os.environ, LC_ALL='C.UTF-8')
    scores = {}   # (mode, set, cols, pic, polarity) -> (close, far)
    with tempfile.TemporaryDirectory() as tmp:
        for set_name, pics in sets.items():
            for cols in map(int, a.columns.split(',')):
                for pic in pics:
                    # jp2a reads JPEG and PNG only; give every tool the same PNG.
                    png = os.path.join(tmp, os.path.basename(pic) + '.png')
                    if not os.path.exists(png):
                        subprocess.run(['convert', pic, '-flatten', png], check=True)
                    for mode in chosen:
                        cmd = all_modes[mode](png, cols)
                        r = subprocess.run(cmd, capture_output=True, env=env)
                        text = r.stdout.decode('utf-8', 'replace')
                        if r.returncode != 0:
                            print(f'skip {mode} {pic}: {r.stderr.decode()[:200]}', file=sys.stderr)
                            continue
                        for pol in ('dark', 'light'):
                            s = quality.score(pic, text, columns=cols, polarity=pol)
                            scores[(mode, set_name, cols, pic, pol)] = (s['s_half']['ssim'], s['s_full']['ssim'])
    for set_name, pics in sets.items():
        for cols in map(int, a.columns.split(',')):
            print(f'\n## {set_name}, {cols} columns ({len(pics)} pictures): median close / distance, polarity')
            best = {}
            for mode in chosen:
                per_pol = {}
                for pol in ('dark', 'light'):
                    vals = [scores[k] for k in scores if k[:3] == (mode, set_name, cols) and k[4] == pol]
                    if vals:
                        per_pol[pol] = (statistics.median(v[0] for v in vals), statistics.median(v[1] for v in vals), vals)
                if not per_pol:
                    continue
                pol = max(per_pol, key=lambda q: per_pol[q][0] + per_pol[q][1])
                best[mode] = pol
                c, f, _ = per_pol[pol]
                print(f'| {mode} | {c:.3f} | {f:.3f} | {pol} |')
            peers = [m for m in best if not m.startswith('ours')]
            for which, idx in (('close', 0), ('distance', 1)):
                if not peers:
                    break
                top = max(peers, key=lambda m: statistics.median(
                    scores[(m, set_name, cols, pic, best[m])][idx] for pic in pics if (m, set_name, cols, pic, best[m]) in scores))
                for mode in best:
                    if not mode.startswith('ours'):
                        continue
                    ahead = sum(1 for pic in pics if (mode, set_name, cols, pic, best[mode]) in scores and
                                (top, set_name, cols, pic, best[top]) in scores and
                                scores[(mode, set_name, cols, pic, best[mode])][idx] > scores[(top, set_name, cols, pic, best[top])][idx])
                    # Stricter: ahead of every peer mode on the picture, each in its polarity.
                    every = sum(1 for pic in pics if (mode, set_name, cols, pic, best[mode]) in scores and
                                all(scores[(mode, set_name, cols, pic, best[mode])][idx] > scores[(m, set_name, cols, pic, best[m])][idx]
                                    for m in peers if (m, set_name, cols, pic, best[m]) in scores))
                    print(f'  {which}: {mode} ahead of {top} on {ahead}/{len(pics)}, of every peer on {every}/{len(pics)}')


if __name__ == '__main__':
    main()
