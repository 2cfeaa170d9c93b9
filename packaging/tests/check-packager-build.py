#!/usr/bin/python3
"""Configures the project as a packager does (without the tests, in the
package's build type) and checks that such a build makes only what the
package ships and the tools the build itself runs: every program it builds is
installed, or another target depends on it. The targets are read from CMake's
file API, so a program is judged by what the build would do, not by its name.

Usage: check-packager-build.py CMAKE GENERATOR SOURCE_DIR WORK_DIR
"""

import json
import pathlib
import shutil
import subprocess
import sys


def configure(cmake, generator, source, build):
    query = build / ".cmake/api/v1/query/codemodel-v2"
    query.parent.mkdir(parents=True)
    query.touch()
    done = subprocess.run(
        [cmake, "-S", source, "-B", build, "-G", generator,
         "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
        capture_output=True, text=True, check=False)
    if done.returncode != 0:
        sys.exit(f"FAIL: the packager's configuration failed:\n{done.stdout}{done.stderr}")


def targets(build):
    reply = build / ".cmake/api/v1/reply"
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    codemodel = next(o for o in index["objects"] if o["kind"] == "codemodel")
    model = json.loads((reply / codemodel["jsonFile"]).read_text())
    listed = model["configurations"][0]["targets"]
    return [json.loads((reply / t["jsonFile"]).read_text()) for t in listed]


def main():
    cmake, generator, source, work = sys.argv[1:]
    build = pathlib.Path(work)
    shutil.rmtree(build, ignore_errors=True)
    configure(cmake, generator, source, build)

    every = targets(build)
    depended_on = {d["id"] for t in every for d in t.get("dependencies", [])}
    programs = [t for t in every if t["type"] == "EXECUTABLE"]
    shipped = sorted(t["name"] for t in programs if "install" in t)
    tools = sorted(t["name"] for t in programs
                   if "install" not in t and t["id"] in depended_on)
    unshipped = sorted(t["name"] for t in programs
                       if "install" not in t and t["id"] not in depended_on)

    print(f"shipped: {', '.join(shipped) or 'none'}; run by the build: {', '.join(tools) or 'none'}")
    if not shipped:
        sys.exit("FAIL: the packager's build installs no program")
    if unshipped:
        sys.exit(f"FAIL: the packager's build makes programs it never installs: {', '.join(unshipped)}")


if __name__ == "__main__":
    main()
