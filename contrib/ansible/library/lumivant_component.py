#!/usr/bin/python
# -*- coding: utf-8 -*-
# Brings Lumivant components on a host to a state through the installer's
# unattended commands, reading the machine's state from "status --json".

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: lumivant_component
short_description: Install or remove Lumivant components with the Lumivant installer
description:
  - Reads the machine's components with C(status --json), runs C(install) or
    C(uninstall) with C(--yes) for those not yet in the wanted state, and reads
    the state again.
  - Idempotent; C(changed) only when a component's state changed.
  - Fails with the installer's own message when the command fails or a
    component does not reach the wanted state.
options:
  name:
    description: A component name as C(status) prints it (any letter case), or a list of them, installed in that order.
    type: list
    elements: str
    required: true
    aliases: [names]
  state:
    description: C(present) installs (and repairs broken ones); C(absent) removes, the last named first.
    type: str
    choices: [present, absent]
    default: present
  server:
    description: The download server (the mirror), passed as C(--server).
    type: str
  server2:
    description: The second vendor host, passed as C(--server2).
    type: str
  machine:
    description: The machine folder, passed as C(--machine); else the installer's default.
    type: path
  verify:
    description: Passed as C(--verify VALUE) when given.
    type: str
  installer:
    description: The installer program, a path or a name looked up on PATH.
    type: str
    default: LumivantVisionSoftware_9_3_0_526_Installer_120825.exe
  log:
    description: The run's log file, passed as C(--log); else the installer keeps one in the machine's logs folder.
    type: path
"""

EXAMPLES = r"""
- name: The vision runtime and its prerequisites
  lumivant_component:
    name:
      - MS VC++ 2005 SP1 Redist
      - Lumivant 9.3.0.526 Runtime
    server: http://mirror.example:8080

- name: No VNC server
  lumivant_component:
    name: TightVNC 2.5.2
    state: absent
"""

RETURN = r"""
before:
  description: The named components' states before the run.
  type: dict
  returned: always
after:
  description: The named components' states after the run.
  type: dict
  returned: always
log:
  description: The log file of the installer's last run on the machine, or null.
  type: str
  returned: always
cmd:
  description: The installer command that was run, when one was.
  type: list
  returned: changed
"""

import json
import os

from ansible.module_utils.basic import AnsibleModule

INSTALLED = "Installed"
NOT_INSTALLED = "Not Installed"
NOTHING_TO_DO = 3


def global_options(params):
    args = []
    for option in ("machine", "server", "server2", "log"):
        if params.get(option):
            args += ["--" + option, params[option]]
    return args


def read_status(module, installer, params):
    # status only reads: it leaves the machine's logs alone.
    args = [installer, "--machine", params["machine"]] if params.get("machine") else [installer]
    rc, out, err = module.run_command(args + ["status", "--json"])
    if rc != 0:
        module.fail_json(msg="status failed: " + (err.strip() or out.strip()), rc=rc)
    try:
        entries = json.loads(out)
    except ValueError as e:
        module.fail_json(msg="status --json gave no JSON: %s" % e, stdout=out)
    states, log = {}, None
    for entry in entries:
        if "lastRunLog" in entry:
            log = entry["lastRunLog"]
        for component in entry.get("components", []):
            states.setdefault(component["name"].lower(), (component["name"], component["state"]))
    return states, log


def installer_message(out, err, rc):
    # What the installer told: its messages without their captions and
    # without the progress lines that only said what it was doing.
    lines = [line for line in err.splitlines()
             if line.strip() and not (line.startswith("[") and line.endswith("]"))
             and not line.endswith("Please wait...")]
    return "\n".join(lines) or out.strip() or "the installer ended with status %d" % rc


def named_states(names, states):
    return dict(states[n.lower()] for n in names)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            name=dict(type="list", elements="str", required=True, aliases=["names"]),
            state=dict(type="str", choices=["present", "absent"], default="present"),
            server=dict(type="str"),
            server2=dict(type="str"),
            machine=dict(type="path"),
            verify=dict(type="str"),
            installer=dict(type="str", default="LumivantVisionSoftware_9_3_0_526_Installer_120825.exe"),
            log=dict(type="path"),
        ),
        supports_check_mode=True,
    )
    params = module.params
    installer = params["installer"]
    if os.sep not in installer:
        installer = module.get_bin_path(installer, required=True)

    states, _ = read_status(module, installer, params)
    unknown = [n for n in params["name"] if n.lower() not in states]
    if unknown:
        module.fail_json(msg="no such component: " + ", ".join(unknown), changed=False, known=sorted(s[0] for s in states.values()))
    before = named_states(params["name"], states)
    wanted = INSTALLED if params["state"] == "present" else NOT_INSTALLED
    todo = [name for name, state in before.items() if state != wanted]
    if not todo or module.check_mode:
        _, log = read_status(module, installer, params)
        module.exit_json(changed=bool(todo), before=before, after=before, log=log)

    command = "install" if params["state"] == "present" else "uninstall"
    cmd = [installer] + global_options(params) + [command, "--yes"]
    if params.get("verify") is not None:
        cmd += ["--verify", params["verify"]]
    cmd += todo
    rc, out, err = module.run_command(cmd)

    states, log = read_status(module, installer, params)
    after = named_states(params["name"], states)
    changed = after != before
    missed = [name for name, state in after.items() if state != wanted]
    if (rc != 0 and rc != NOTHING_TO_DO) or missed:
        module.fail_json(msg=installer_message(out, err, rc), rc=rc, cmd=cmd, changed=changed, before=before, after=after, log=log,
                         stdout=out, stderr=err)
    module.exit_json(changed=changed, before=before, after=after, log=log, cmd=cmd, rc=rc, stdout=out, stderr=err)


if __name__ == "__main__":
    main()
