#!/usr/bin/env python3
"""Makes the shell completions and the manual page of tallyfox-cli from its
own option table, so that they list exactly the options it accepts.

    generate.py PROGRAM MAN_TEMPLATE OUTPUT_FOLDER VERSION

PROGRAM is the built tallyfox-cli; what its --list-options prints
(tab-separated) is the table:
    option <TAB> long <TAB> short <TAB> value <TAB> choices <TAB> help
    hidden-option <TAB> ...   (accepted, not offered)
    command <TAB> name <TAB> arguments <TAB> help
MAN_TEMPLATE is the manual page with the line @OPTIONS@ (and optionally
@COMMANDS@) where the generated lists go, and @VERSION@ for the version. Written: tallyfox-cli.bash,
_tallyfox-cli (zsh), tallyfox-cli.fish and tallyfox-cli.1.
"""

import os
import subprocess
import sys

PROGRAM = "tallyfox-cli"
FILE_VALUES = {"FILE", "PATH", "FOLDER", "DIR"}


class Option:
    def __init__(self, fields):
        fields = fields + [""] * (6 - len(fields))
        self.kind, self.long, self.short, self.value, choices, self.help = fields[:6]
        self.choices = [c for c in choices.split("|") if c]

    @property
    def names(self):
        return [n for n in (self.short, self.long) if n]

    @property
    def takes_file(self):
        return self.value in FILE_VALUES


def read_listing(program):
    listing = subprocess.run([program, "--list-options"], check=True, capture_output=True, text=True).stdout
    path = program + " --list-options"
    options, commands = [], []
    for line in listing.splitlines():
        fields = line.split("\t")
        if fields[0] == "option":
            options.append(Option(fields))
        elif fields[0] == "command":
            fields = fields + [""] * (4 - len(fields))
            commands.append({"name": fields[1], "arguments": fields[2], "help": fields[3]})
        elif fields[0] not in ("hidden-option", ""):
            sys.exit(f"{path}: unknown line kind {fields[0]!r}")
    if not options:
        sys.exit(f"{path}: no options listed")
    return options, commands


def bash(options, commands):
    words = " ".join(n for o in options for n in o.names)
    cases = []
    files = [n for o in options if o.takes_file for n in o.names]
    if files:
        cases.append(f'    {"|".join(files)})\n      COMPREPLY=($(compgen -f -- "$cur"))\n      return ;;')
    for o in options:
        if o.choices:
            cases.append(f'    {"|".join(o.names)})\n      COMPREPLY=($(compgen -W "{" ".join(o.choices)}" -- "$cur"))\n      return ;;')
    others = [n for o in options if o.value and not o.takes_file and not o.choices for n in o.names]
    if others:
        cases.append(f'    {"|".join(others)})\n      COMPREPLY=()\n      return ;;')
    command_words = " ".join(c["name"] for c in commands)
    first = ""
    if command_words:
        first = (f'  if [[ $COMP_CWORD -eq 1 && $cur != -* ]]; then\n'
                 f'    COMPREPLY=($(compgen -W "{command_words}" -- "$cur") $(compgen -f -- "$cur"))\n'
                 f'    return\n  fi\n')
    case_text = "\n".join(cases)
    return f"""# bash completion for {PROGRAM}; generated from its option table.
_tallyfox_cli() {{
  local cur=${{COMP_WORDS[COMP_CWORD]}}
  local prev=${{COMP_WORDS[COMP_CWORD-1]}}
  case $prev in
{case_text}
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "{words}" -- "$cur"))
    return
  fi
{first}  COMPREPLY=($(compgen -f -- "$cur"))
}}
complete -o filenames -F _tallyfox_cli {PROGRAM}
"""


def zsh_text(text):
    return text.replace("\\", "\\\\").replace("'", "'\\''").replace("[", "\\[").replace("]", "\\]").replace(":", "\\:")


def zsh(options, commands):
    specs = []
    for o in options:
        action = ""
        if o.value:
            what = o.choices and "(" + " ".join(o.choices) + ")" or (o.takes_file and "_files" or " ")
            action = f":{o.value}:{what}"
        help_text = zsh_text(o.help)
        if len(o.names) == 2:
            specs.append(f"'({' '.join(o.names)})'{{{','.join(o.names)}}}'[{help_text}]{action}'")
        else:
            specs.append(f"'{o.long}[{help_text}]{action}'")
    if commands:
        described = " ".join(f"'{c['name']}:{zsh_text(c['help'])}'" for c in commands)
        specs.append(f"'1: :(({described}))'")
        specs.append("'*:path:_files'")
    else:
        specs.append("'*:path:_files'")
    body = " \\\n  ".join(specs)
    return f"""#compdef {PROGRAM}
# zsh completion for {PROGRAM}; generated from its option table.
_arguments -s \\
  {body}
"""


def fish_text(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def fish(options, commands):
    lines = [f"# fish completion for {PROGRAM}; generated from its option table."]
    for o in options:
        parts = [f"complete -c {PROGRAM}"]
        if o.short:
            parts.append(f"-s {o.short.lstrip('-')}")
        parts.append(f"-l {o.long[2:]}")
        if o.choices:
            parts.append(f"-x -a {fish_text(' '.join(o.choices))}")
        elif o.takes_file:
            parts.append("-r -F")
        elif o.value:
            parts.append("-x")
        parts.append(f"-d {fish_text(o.help)}")
        lines.append(" ".join(parts))
    for c in commands:
        lines.append(f"complete -c {PROGRAM} -n __fish_use_subcommand -a {c['name']} -d {fish_text(c['help'])}")
    return "\n".join(lines) + "\n"


def roff(text):
    # Backslashes first; a leading dot or quote would read as a request.
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text[:1] in (".", "'"):
        text = "\\&" + text
    return text


def man(options, commands, template, version):
    items = []
    for o in options:
        names = ", ".join(f"\\fB{roff(n)}\\fR" for n in o.names)
        if o.value:
            names += f" \\fI{roff(o.value)}\\fR"
        help_text = o.help
        if o.choices and not all(c in o.help for c in o.choices):
            help_text += " (" + ", ".join(o.choices) + ")"
        items.append(f".TP\n{names}\n{roff(help_text[:1].upper() + help_text[1:])}.")
    commands_text = "\n".join(
        f".TP\n\\fB{roff(c['name'])}\\fR \\fI{roff(c['arguments'])}\\fR\n{roff(c['help'][:1].upper() + c['help'][1:])}."
        for c in commands)
    out = []
    for line in template.splitlines():
        if line == "@OPTIONS@":
            out.append("\n".join(items))
        elif line == "@COMMANDS@":
            if commands_text:
                out.append(".SH COMMANDS\n" + commands_text)
        else:
            out.append(line.replace("@VERSION@", version))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, template_path, folder, version = sys.argv[1:]
    options, commands = read_listing(program)
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    os.makedirs(folder, exist_ok=True)
    outputs = {
        f"{PROGRAM}.bash": bash(options, commands),
        f"_{PROGRAM}": zsh(options, commands),
        f"{PROGRAM}.fish": fish(options, commands),
        f"{PROGRAM}.1": man(options, commands, template, version),
    }
    for name, text in outputs.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
