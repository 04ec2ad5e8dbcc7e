"""The relative links of Markdown documents, and those among them that lead nowhere: a document
installed or packaged must point only at what lies beside it there, and a link to a section
(#a-program-of-your-own) at a heading that the linked document has."""

import os
import re

LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#+\s+(.*?)\s*$", re.MULTILINE)


def relative_links(text):
    return [target for target in LINK.findall(text)
            if not re.match(r"^[a-z][a-z0-9+.-]*:", target) and not target.startswith("#")]


def anchors(text):
    """The anchors of a document's headings, as GitHub makes them: lower case, punctuation
    dropped, spaces as hyphens."""
    return {re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
            for heading in HEADING.findall(text)}


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def broken_links(root, skip=("build", "node_modules", ".git")):
    """(document, link) for every relative link of every .md file below root that resolves to
    nothing, or to a document without the section it names."""
    broken = []
    for folder, folders, names in os.walk(root):
        folders[:] = [name for name in folders if name not in skip]
        for name in names:
            if not name.endswith(".md"):
                continue
            document = os.path.join(folder, name)
            for link in relative_links(read(document)):
                path, _, section = link.partition("#")
                target = os.path.join(folder, path)
                if not os.path.exists(target) or (
                        section and target.endswith(".md") and section not in anchors(read(target))):
                    broken.append((os.path.relpath(document, root), link))
    return broken


def markdown_files(root):
    return [os.path.join(folder, name) for folder, _, names in os.walk(root)
            for name in names if name.endswith(".md")]
