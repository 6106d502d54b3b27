#!/usr/bin/env python3
"""Merges Qt .ts catalogues by message: tsmerge.py BASE OURS THEIRS [MORE...] -o OUT
A message (context, source, comment) is kept when any side has it, unless the base had it and a
side removed it; a translation changed from the base wins. As a git merge driver:
    git config merge.tsmerge.driver 'python3 tools/tsmerge.py %O %A %B -o %A'
"""
import sys, xml.etree.ElementTree as ET
from collections import OrderedDict
from xml.sax.saxutils import escape

def load(path):
    """Reads line by line, so that a file a line-based merge has damaged still yields its texts."""
    import re, html
    try:
        text = open(path, encoding='utf-8').read()
    except Exception as e:
        sys.stderr.write("tsmerge: cannot read %s: %s\n" % (path, e))
        return None
    cat = OrderedDict()
    ctx = None
    key = None
    src = com = None
    un = lambda t: html.unescape(t)
    for line in text.splitlines():
        m = re.match(r'\s*<name>(.*)</name>\s*$', line)
        if m:
            ctx = cat.setdefault(un(m.group(1)), OrderedDict())
            continue
        m = re.match(r'\s*<source>(.*)</source>\s*$', line)
        if m and ctx is not None:
            src, com = un(m.group(1)), ''
            key = (src, com)
            ctx[key] = ''
            continue
        m = re.match(r'\s*<comment>(.*)</comment>\s*$', line)
        if m and key is not None:
            tr = ctx.pop(key)
            key = (src, un(m.group(1)))
            ctx[key] = tr
            continue
        m = re.match(r'\s*<translation[^>]*>(.*)</translation>\s*$', line)
        if m and key is not None:
            ctx[key] = un(m.group(1))
            key = None
    return cat

def main(argv):
    out = argv[argv.index('-o') + 1]
    files = [a for i, a in enumerate(argv) if a != '-o' and (i == 0 or argv[i - 1] != '-o')]
    base = load(files[0]) or OrderedDict()
    sides = [c for c in (load(f) for f in files[1:]) if c is not None]
    if not sides:
        return 1
    def has(cat, c, k): return c in cat and k in cat[c]
    result = OrderedDict()
    order = []
    for cat in [base] + sides:
        for c, msgs in cat.items():
            for k in msgs:
                if (c, k) not in order:
                    order.append((c, k))
    for c, k in order:
        present = [s for s in sides if has(s, c, k)]
        if not present:
            continue
        if has(base, c, k) and len(present) < len(sides):
            continue  # removed on a side
        tr = present[0][c][k]
        for s in present:
            if not has(base, c, k) or s[c][k] != base[c][k]:
                if s[c][k]:
                    tr = s[c][k]
                    break
        result.setdefault(c, OrderedDict())[k] = tr
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>', '<TS version="2.1" language="zh_CN">']
    for c, msgs in result.items():
        lines += ['<context>', '    <name>%s</name>' % escape(c)]
        for (src, com), tr in msgs.items():
            lines.append('    <message>')
            lines.append('        <source>%s</source>' % escape(src, {'"': '&quot;'}))
            if com:
                lines.append('        <comment>%s</comment>' % escape(com))
            if tr:
                lines.append('        <translation>%s</translation>' % escape(tr))
            else:
                lines.append('        <translation type="unfinished"></translation>')
            lines.append('    </message>')
        lines.append('</context>')
    lines.append('</TS>')
    open(out, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
    return 0

if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
