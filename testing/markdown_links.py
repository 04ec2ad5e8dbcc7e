"""The relative links of Markdown documents, and those among them that lead nowhere: a document
installed or packaged must point only at what lies beside it there."""

import os
import re

LINK = re.compile(r"\]\(([^)\s]+)\)")


def relative_links(text):
    return [target for target in LINK.findall(text)
            if not re.match(r"^[a-z][a-z0-9+.-]*:", target) and not target.startswith("#")]


def broken_links(root, skip=("build", "node_modules", ".git")):
    """(document, link) for every relative link of every .md file below root that resolves to
    nothing."""
    broken = []
    for folder, folders, names in os.walk(root):
        folders[:] = [name for name in folders if name not in skip]
        for name in names:
            if not name.endswith(".md"):
                continue
            document = os.path.join(folder, name)
            with open(document, encoding="utf-8") as f:
                links = relative_links(f.read())
            for link in links:
                target = os.path.join(folder, link.split("#", 1)[0])
                if not os.path.exists(target):
                    broken.append((os.path.relpath(document, root), link))
    return broken


def markdown_files(root):
    return [os.path.join(folder, name) for folder, _, names in os.walk(root)
            for name in names if name.endswith(".md")]
