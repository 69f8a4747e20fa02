#!/usr/bin/env python3
"""Names the skipped tests of a ctest JUnit file, one line each, with the
reason the test gave: GoogleTest's message after "Skipped", else the last
line a test printed."""
import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            message = []
            for text in lines[i + 1:]:
                if text.startswith("[  SKIPPED ]"):
                    break
                message.append(text.strip())
            return " ".join(m for m in message if m) or "no reason given"
    given = [line.strip() for line in lines if line.strip()]
    return given[-1] if given else "no reason given"


def main(path):
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.find("skipped") is not None:
            print(f"kelvora: skipped {case.get('name')}: {reason(case.findtext('system-out') or '')}")


if __name__ == "__main__":
    main(sys.argv[1])
