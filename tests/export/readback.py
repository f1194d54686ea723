#!/usr/bin/env python3
"""Reads an exported HTML file back with Python's own HTML parser.

Prints JSON: the text of the <pre> element with entities resolved, the text of each
marked run (an element "c-N" inside the <pre>) with its name, and the rules of the style
sheet by element name. Exits 1 when the
document is not well formed (tags that do not nest, a missing doctype or charset).
"""
import json
import re
import sys
from html.parser import HTMLParser


class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.pre = []
        self.spans = []
        self.in_pre = False
        self.span_class = None
        self.style = ""
        self.in_style = False
        self.charset = None
        self.errors = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "meta" and "charset" in a:
            self.charset = a["charset"]
            return
        self.stack.append(tag)
        if tag == "pre":
            self.in_pre = True
        elif re.fullmatch(r"c-\d+", tag):
            if self.span_class is not None:
                self.errors.append("nested run")
            if not self.in_pre:
                self.errors.append("run outside <pre>")
            self.span_class = tag
            self.spans.append([tag, ""])
        elif tag == "style":
            self.in_style = True

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("unbalanced </%s>" % tag)
            return
        self.stack.pop()
        if tag == "pre":
            self.in_pre = False
        elif re.fullmatch(r"c-\d+", tag):
            self.span_class = None
        elif tag == "style":
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.style += data
        if self.in_pre:
            self.pre.append(data)
            if self.span_class is not None:
                self.spans[-1][1] += data


def main():
    raw = open(sys.argv[1], "rb").read()
    text = raw.decode("utf-8")
    r = Reader()
    r.feed(text)
    r.close()
    if not text.startswith("<!DOCTYPE html>"):
        r.errors.append("no doctype")
    if r.charset != "utf-8":
        r.errors.append("no utf-8 charset")
    if r.stack:
        r.errors.append("unclosed " + ",".join(r.stack))
    css = {}
    for m in re.finditer(r"(?<![\w.-])(c-\d+)\s*\{([^}]*)\}", r.style):
        rule = dict(
            (k.strip(), v.strip())
            for k, v in (p.split(":", 1) for p in m.group(2).split(";") if ":" in p)
        )
        css[m.group(1)] = rule
    json.dump({"text": "".join(r.pre), "spans": r.spans, "css": css, "errors": r.errors},
              sys.stdout)
    return 1 if r.errors else 0


if __name__ == "__main__":
    sys.exit(main())
