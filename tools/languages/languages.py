"""The languages Tallyfox ships.

This table is the single source of the default lang_grammar.xml, the default
filter_tree.xml and docs/languages.md; generate.py writes all three. Edit the
table, run the generator, commit the results together.

Each language has a type number (families in hundreds), a fixture folder
under tests/data/lang/, its usual name, its file-name patterns and its tokens.
Tokens are tried as the classifier tries them: at each position in code a
line comment first, then a character literal, a block comment, a string and
an escape, and within one kind the first token listed wins. A block comment
whose start begins with a line-comment token can therefore never open; where
a language has both (Lua's -- and --[[), the line comment is spelt out as the
prefix followed by every other character (see `prefixed`).
"""

from __future__ import annotations

import string
from dataclasses import dataclass, field


@dataclass(frozen=True)
class Tok:
    """A line-comment token."""
    content: str
    start_column: int = -1     # 0: only as the first character of the trimmed line
    case_sensitive: bool = True
    whole_word: bool = False   # only when no letter, digit or _ follows


@dataclass(frozen=True)
class Pair:
    """A block comment or string with more than a start and an end; iterates
    and indexes as the (start, end) tuple it stands for."""
    start: str
    end: str
    nested: bool = False       # block comments: opens again inside itself
    start_column: int = -1     # block comments, 0: opens and closes only at the start of the trimmed line
    long_bracket: bool = False  # any number of '=' before the last byte of start, the same number in end

    def __iter__(self):
        return iter((self.start, self.end))

    def __len__(self) -> int:
        return 2

    def __getitem__(self, i):
        return (self.start, self.end)[i]


def nested(start: str, end: str) -> Pair:
    """A block comment that nests: it closes when every opener is closed."""
    return Pair(start, end, nested=True)


def line_start(start: str, end: str) -> Pair:
    """A block comment that opens and closes only at the start of a line."""
    return Pair(start, end, start_column=0)


def long_bracket(start: str, end: str) -> Pair:
    """Lua's long brackets: --[==[ ... ]==] closes only at the same number of '='.
    A long-bracket block comment is tried before the line comments."""
    return Pair(start, end, long_bracket=True)


def word(content: str, start_column: int = -1, case_sensitive: bool = True) -> Tok:
    """A line comment that counts only as a whole word (REM, not remove.exe)."""
    return Tok(content, start_column, case_sensitive, True)


def c0(content: str) -> Tok:
    """A line comment that counts only at the start of the trimmed line."""
    return Tok(content, 0)


def c0i(content: str) -> Tok:
    """As c0, letter case ignored."""
    return Tok(content, 0, False)


def prefixed(prefix: str, exclude: str, start_column: int = -1) -> list[Tok]:
    """`prefix` followed by any character but those in `exclude` (and not at
    the end of the line): a line comment that leaves room for a block comment
    or a construct starting with prefix + an excluded character."""
    followers = [" ", "\t"] + list(string.digits) + list(string.punctuation)
    toks = [Tok(prefix + ch, start_column) for ch in followers if ch not in exclude]
    toks += [Tok(prefix + ch, start_column, False) for ch in string.ascii_lowercase
             if ch not in exclude.lower()]
    return toks


# Shell-like comments: '#' starts a comment only at the start of a word.
SHELL_HASH = [c0("#"), Tok(" #"), Tok("\t#")]


@dataclass
class Language:
    type: int
    slug: str                  # fixture folder under tests/data/lang/
    name: str
    patterns: list             # "pattern" or ("pattern", False) for an unticked file type
    line: list = field(default_factory=list)       # str or Tok
    escapes: list = field(default_factory=list)
    blocks: list = field(default_factory=list)     # (start, end)
    strings: list = field(default_factory=list)
    chars: list = field(default_factory=list)
    checked: bool = True       # file types start ticked
    builtin: str = ""          # the built-in counter that counts this type
    note: str = ""             # where the model cannot say exactly what the language does
    fit: str = ""              # for a built-in type: why the counter's fixed rules fit the language
    interpreters: list = field(default_factory=list)  # from INTERPRETERS: "#!name" file types
    checks: list = field(default_factory=list)  # from CONTENT_CHECKS: signs in a file's first lines

    def line_tokens(self) -> list[Tok]:
        return [t if isinstance(t, Tok) else Tok(t) for t in self.line]


@dataclass(frozen=True)
class Check:
    """A sign of the language in a file's first 4 KiB, worth `weight` when it
    occurs. Lines are seen without their indentation and trailing blanks."""
    text: str
    weight: int
    line_start: bool = False   # only as the first thing on a line
    line_end: bool = False     # only as the last thing on a line
    whole_word: bool = False   # no letter, digit or _ next to its word ends
    case_sensitive: bool = True


def starts(text: str, weight: int, word: bool = False, nocase: bool = False) -> Check:
    return Check(text, weight, True, False, word, not nocase)


def ends(text: str, weight: int, word: bool = False, nocase: bool = False) -> Check:
    return Check(text, weight, False, True, word, not nocase)


def whole_line(text: str, weight: int, nocase: bool = False) -> Check:
    return Check(text, weight, True, True, False, not nocase)


def has(text: str, weight: int, word: bool = False, nocase: bool = False) -> Check:
    return Check(text, weight, False, False, word, not nocase)


def tokens(**kw) -> dict:
    return kw


DQ = ('"', '"')
SQ = ("'", "'")
BT = ("`", "`")
C_BLOCK = ("/*", "*/")
HTML_BLOCK = ("<!--", "-->")
CDATA = ("<![CDATA[", "]]>")
TRIPLE_DQ = ('"""', '"""')
TRIPLE_SQ = ("'''", "'''")

C_LIKE = tokens(line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ], chars=[SQ])
CPP_LIKE = tokens(line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[('R"(', ')"'), DQ], chars=[SQ])
JAVA_LIKE = tokens(line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_DQ, DQ], chars=[SQ])
# Kotlin and Scala: as Java, with block comments that nest.
JVM_NESTED = tokens(line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[TRIPLE_DQ, DQ], chars=[SQ])
# A / right after =, (, ( , , or : (an object key, a ternary) can only start
# a regular expression (a division has a left operand), so these open a regex
# "string" that a quote inside cannot disturb. Each opener starts before its
# slash, so the same spellings of // and /* are listed too, to keep comments
# there.
REGEX_AFTER = ["= ", "(", "( ", ", ", ": "]
JS_LIKE = tokens(line=["//"] + [p + "//" for p in REGEX_AFTER], escapes=["\\"],
                 blocks=[C_BLOCK] + [(p + "/*", "*/") for p in REGEX_AFTER],
                 strings=[(p + "/", "/") for p in REGEX_AFTER] + [BT, DQ, SQ])
SLASH_DQ_SQ = tokens(line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ])
SLASH_DQ = tokens(line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ])
PYTHON_LIKE = tokens(line=["#"], escapes=["\\"], strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ])
LISP_LIKE = tokens(line=[";"], escapes=["\\"], blocks=[("#|", "|#")], strings=[DQ])
HASH_DQ = tokens(line=["#"], escapes=["\\"], strings=[DQ])
HASH_DQ_SQ = tokens(line=["#"], escapes=["\\"], strings=[DQ, SQ])
XML_LIKE = tokens(blocks=[HTML_BLOCK], strings=[CDATA])
VB_LIKE = tokens(line=["'", c0i("rem "), c0i("rem\t")], strings=[DQ])
CSS_LIKE = tokens(line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ])
WEB_COMPONENT = tokens(line=["//"], escapes=["\\"], blocks=[HTML_BLOCK, C_BLOCK], strings=[DQ, BT])
LUA_LIKE = tokens(line=["--"], escapes=["\\"], blocks=[long_bracket("--[[", "]]")],
                  strings=[long_bracket("[[", "]]"), DQ, SQ])
HASKELL_LIKE = tokens(line=["--"], escapes=["\\"], blocks=[nested("{-", "-}")], strings=[DQ], chars=[SQ])
ML_LIKE = tokens(escapes=["\\"], blocks=[("(*", "*)")], strings=[DQ])
SQL_LIKE = tokens(line=["--"], escapes=["\\"], blocks=[C_BLOCK], strings=[SQ, DQ])

FAMILIES = {
    100: "BASIC",
    200: "C and C++",
    300: "Java and the JVM",
    400: "JavaScript and the web",
    500: "Scripting languages",
    600: "Shells and command languages",
    700: "Systems languages",
    800: "Assembly",
    900: ".NET",
    1000: "Functional languages and Lisps",
    1100: "Data science and mathematics",
    1200: "Build files and containers",
    1300: "Configuration and infrastructure",
    1400: "Pascal, Ada and classic languages",
    1500: "Interface and schema languages",
    1600: "Mainframe and legacy languages",
    1700: "Markup and documents",
    1800: "Stylesheets",
    1900: "Templates",
    2000: "Data formats and XML dialects",
    2100: "SQL",
    2200: "Hardware description",
    2300: "Logic and proof",
    2400: "Games, automation and installers",
    2500: "Smart contracts",
    2600: "GPU and shader languages",
    2700: "Graphics, CAD and music",
    2800: "Parsers and grammars",
}

# What each built-in counter does, for the table of types.
BUILTIN_COUNTERS = {
    "apostrophe": "built-in: ' comments, \"strings\" with \\ escapes",
    "slash": "built-in: // and /* */ comments, \"strings\", 'c' literals, \\ escapes",
    "leading;": "built-in: a line starting with ; is a comment, every other line code",
    "leading#": "built-in: a line starting with # is a comment, every other line code",
    "statetable": "built-in table-driven: // and /* */ comments, \"strings\", 'c' literals; always mode 255",
    "blockflag": "built-in: // and /* */ comments, strings end with the line; always mode 255",
}
BUILTIN_TYPES = {101: "apostrophe", 201: "slash", 203: "slash", 204: "slash", 901: "slash",
                 801: "leading;", 1201: "leading#", 2601: "statetable", 2602: "blockflag"}

L = Language

LANGUAGES: list[Language] = [
    # --- BASIC ---------------------------------------------------------------
    L(101, "gambas", "Gambas", ["*.class", "*.module"], builtin="apostrophe", checked=False,
      fit="Gambas comments start with ' and its strings take C-style \\ escapes, which is exactly the "
          "counter's rule; Visual Basic, with no escapes, would leave \"C:\\\" open, so it has a grammar.",
      line=["'"], escapes=["\\"], strings=[DQ],
      note="Unticked: *.class is also Java bytecode and *.module Drupal PHP."),
    L(102, "vb6", "Visual Basic 6", ["*.bas", "*.cls", "*.frm", "*.ctl", "*.dsr", "*.dob", "*.pag"],
      **VB_LIKE, note="REM counts at the start of a line when a blank follows it; a bare REM is code."),
    L(103, "vbnet", "Visual Basic .NET", ["*.vb"], **VB_LIKE),
    L(104, "vbscript", "VBScript", ["*.vbs"], **VB_LIKE),
    L(105, "freebasic", "FreeBASIC", ["*.bi", "*.bas"],
      line=["'", c0i("rem "), c0i("rem\t")], blocks=[("/'", "'/")], strings=[DQ]),
    L(106, "purebasic", "PureBasic", ["*.pb", "*.pbi", "*.pbf"],
      line=[";"], strings=[DQ], chars=[SQ]),
    L(107, "qbasic", "QBasic/QB64", ["*.bm", "*.bas", "*.bi"], **VB_LIKE),
    L(108, "xojo", "Xojo", ["*.xojo_code", "*.xojo_script", "*.xojo_window", "*.xojo_menu", "*.rbbas"],
      line=["'", "//", c0i("rem "), c0i("rem\t")], strings=[DQ]),
    L(109, "autoit", "AutoIt", ["*.au3"],
      line=[";"], blocks=[("#cs", "#ce"), ("#CS", "#CE"), ("#comments-start", "#comments-end")],
      strings=[DQ, SQ]),

    # --- C and C++ -------------------------------------------------------------
    L(201, "c_lang", "C", ["*.c"], builtin="slash", **C_LIKE,
      fit="The counter's rules are C's: // and /* */, \"...\" with \\ escapes, 'c' and '\\n'."),
    L(202, "cpp", "C++", ["*.cpp", "*.cc", "*.cxx", "*.c++", "*.cp", "*.cppm", "*.ixx", "*.tpp", "*.txx"],
      **CPP_LIKE, note="Raw strings are recognised without a delimiter, R\"( )\"; R\"x( )x\" reads as a plain string."),
    L(203, "c_header", "C/C++ Header", ["*.h", "*.hh", "*.hpp", "*.hxx", "*.h++", "*.inl", "*.ipp"],
      builtin="slash", **C_LIKE,
      fit="C and C++ headers rarely hold the raw strings that only the C++ grammar knows."),
    L(204, "objective_c", "Objective-C", ["*.m", "*.h"], builtin="slash", **C_LIKE,
      fit="C's lexical rules; @\"...\" strings are an @ followed by a C string."),
    L(205, "objective_cpp", "Objective-C++", ["*.mm"], **CPP_LIKE),
    L(206, "arduino", "Arduino", ["*.ino"], **CPP_LIKE),
    # In a pattern [^"] is a character class, not a quote: [^" is listed as
    # an escape, which skips the byte after it too.
    L(207, "lex", "Lex/Flex", ["*.l", "*.lex", "*.flex"],
      line=["//"], escapes=["\\", '[^"'], blocks=[C_BLOCK], strings=[DQ], chars=[SQ],
      note="A quote right after [^ is part of a character class; any other unpaired quote in a pattern "
           "([\"], [a\"]) opens a string."),
    L(208, "yacc", "Yacc/Bison", ["*.y", "*.yy", "*.ypp", "*.yxx"], **C_LIKE),
    L(209, "d_lang", "D", ["*.d", "*.di"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK, nested("/+", "+/")], strings=[BT, DQ], chars=[SQ]),
    L(210, "swig", "SWIG", ["*.i", "*.swg", "*.swig"], **C_LIKE),
    L(211, "vala", "Vala", ["*.vala", "*.vapi"], **JAVA_LIKE),

    # --- Java and the JVM ------------------------------------------------------
    L(301, "java", "Java", ["*.java", "*.jav"], **JAVA_LIKE),
    L(302, "kotlin", "Kotlin", ["*.kt", "*.kts", "*.ktm"], **JVM_NESTED),
    L(303, "scala", "Scala", ["*.scala", "*.sc", "*.sbt", "*.mill"], **JVM_NESTED),
    L(304, "groovy", "Groovy", ["*.groovy", "*.gvy", "*.gy", "*.gsh", "Jenkinsfile", "*.jenkinsfile"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_SQ, TRIPLE_DQ, SQ, DQ],
      note="Slashy strings /.../ are not recognised."),
    L(305, "clojure", "Clojure", ["*.clj", "*.cljs", "*.cljc", "*.edn", "*.cljr"],
      line=[";"], escapes=["\\"], strings=[DQ]),
    L(306, "processing", "Processing", ["*.pde"], **JAVA_LIKE),
    L(307, "jsp", "Java Server Pages", ["*.jsp", "*.jspf", "*.tag"],
      blocks=[("<%--", "--%>"), HTML_BLOCK, C_BLOCK], strings=[DQ]),
    L(308, "apex", "Apex", ["*.cls", "*.trigger", "*.apex"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[SQ]),
    L(309, "antlr", "ANTLR", ["*.g4"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[SQ],
      note="Double quotes are not followed: lexer sets such as ~[\"\\\\] hold them unpaired."),

    # --- JavaScript and the web --------------------------------------------------
    L(401, "javascript", "JavaScript", ["*.js", "*.mjs", "*.cjs", "*.jsx", "*.es6"], **JS_LIKE,
      note="A regular expression is recognised after =, (, , and : (x = /re/, f( /re/, a, /re/, "
           "key: /re/); elsewhere (return /re/) a quote inside one opens a string."),
    L(402, "typescript", "TypeScript", ["*.ts", "*.tsx", "*.mts", "*.cts"], **JS_LIKE,
      note="Regular expressions as in JavaScript."),
    L(403, "coffeescript", "CoffeeScript", ["*.coffee", "*.cson", "Cakefile"],
      line=prefixed("#", "#"), escapes=["\\"], blocks=[("###", "###")],
      strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ],
      note="A line of two hashes (##...) is code; #### opens a block comment."),
    L(404, "elm", "Elm", ["*.elm"],
      line=["--"], escapes=["\\"], blocks=[("{-", "-}")], strings=[TRIPLE_DQ, DQ], chars=[SQ]),
    L(405, "purescript", "PureScript", ["*.purs"],
      line=["--"], escapes=["\\"], blocks=[("{-", "-}")], strings=[TRIPLE_DQ, DQ], chars=[SQ]),
    L(406, "rescript", "ReScript", ["*.res", "*.resi"], checked=False,
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, BT], chars=[SQ],
      note="Unticked: *.res is also a compiled Windows resource."),
    L(407, "svelte", "Svelte", ["*.svelte"], **WEB_COMPONENT),
    L(408, "vue", "Vue", ["*.vue"], **WEB_COMPONENT),
    L(409, "astro", "Astro", ["*.astro"], **WEB_COMPONENT),
    L(410, "dart", "Dart", ["*.dart"],
      line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ]),
    L(411, "haxe", "Haxe", ["*.hx"], **SLASH_DQ_SQ),
    L(412, "actionscript", "ActionScript", ["*.as"], **SLASH_DQ_SQ),
    L(413, "apps_script", "Google Apps Script", ["*.gs"], **JS_LIKE),
    L(414, "wat", "WebAssembly Text", ["*.wat", "*.wast"],
      line=[";;"], escapes=["\\"], blocks=[("(;", ";)")], strings=[DQ]),
    L(415, "qml", "QML", ["*.qml"], **JS_LIKE),

    # --- Scripting languages -----------------------------------------------------
    L(501, "python", "Python", ["*.py", "*.pyw", "*.pyi", "*.py3"], **PYTHON_LIKE,
      note="Docstrings are string literals and count as code."),
    L(502, "cython", "Cython", ["*.pyx", "*.pxd", "*.pxi"], **PYTHON_LIKE),
    L(503, "ruby", "Ruby", ["*.rb", "*.rbw", "*.rake", "*.gemspec", "*.ru", "*.podspec", "*.thor",
                            "*.jbuilder", "Rakefile", "Gemfile", "Guardfile", "Capfile", "Vagrantfile",
                            "Podfile", "Fastfile", "Brewfile", "Berksfile", "Thorfile", "Dangerfile",
                            ".irbrc", ".pryrc"],
      # The globals $' and $" after a blank or a bracket, not the end of a
      # string such as '^a$'.
      line=["#"], escapes=["\\"] + [p + c for c in ("$'", '$"') for p in " ([{"],
      blocks=[line_start("=begin", "=end")], strings=[DQ, SQ],
      note="Heredocs and %q() literals are read as code; an apostrophe in a heredoc opens a string."),
    L(504, "perl", "Perl", ["*.pl", "*.pm", "*.t", "*.psgi", "*.perl", "*.plx", "*.pod", "cpanfile"],
      line=["#"], escapes=["\\", "$#"],
      # POD commands open POD only at the start of a line, so that
      # x=header(), --pretty=format: and /^=head1/ in code do not.
      blocks=[line_start(cmd, "=cut") for cmd in ("=pod", "=head1", "=head2", "=head3", "=head4", "=over",
                                                   "=item", "=begin ", "=for ", "=encoding ")],
      strings=[DQ, SQ],
      note="$# (last index) is not a comment; regexes delimited by # are. "
           "Text below __END__ or __DATA__ that is not POD counts as code."),
    L(505, "raku", "Raku", ["*.raku", "*.rakumod", "*.rakutest", "*.rakudoc", "*.p6", "*.pm6", "*.pl6", "*.t"],
      line=prefixed("#", "`"), escapes=["\\"],
      blocks=[("#`(", ")"), ("#`[", "]"), ("#`{", "}"), line_start("=begin pod", "=end pod"),
              line_start("=begin comment", "=end comment")],
      strings=[DQ, SQ]),
    L(506, "php", "PHP", ["*.php", "*.php3", "*.php4", "*.php5", "*.php7", "*.php8", "*.phtml", "*.phps",
                          "*.phpt", "*.ctp", "*.inc", "*.module"],
      line=["//"] + prefixed("#", "["), escapes=["\\"], blocks=[C_BLOCK, HTML_BLOCK], strings=[DQ, SQ],
      note="#[ starts an attribute, not a comment. An apostrophe in template text opens a string."),
    L(507, "lua", "Lua", ["*.lua", "*.rockspec", "*.nse", "*.wlua", ".luacheckrc"], **LUA_LIKE,
      note="A bare -- at the end of a line is code."),
    L(508, "tcl", "Tcl", ["*.tcl", "*.tk", "*.itcl", "*.tm", "*.exp"],
      line=[c0("#"), ";#", "; #"], escapes=["\\"], strings=[DQ]),
    L(509, "hack", "Hack", ["*.hack", "*.hhi"],
      line=["//", "#"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(510, "mojo", "Mojo", ["*.mojo", "*.\U0001F525"], **PYTHON_LIKE),
    L(511, "luau", "Luau", ["*.luau"],
      line=["--"], escapes=["\\"], blocks=[long_bracket("--[[", "]]")],
      strings=[long_bracket("[[", "]]"), DQ, SQ, BT]),
    L(512, "moonscript", "MoonScript", ["*.moon"], line=["--"], escapes=["\\"], strings=[DQ, SQ]),
    L(513, "fennel", "Fennel", ["*.fnl"], line=[";"], escapes=["\\"], strings=[DQ]),

    # --- Shells and command languages ------------------------------------------------
    L(601, "shell", "Shell (sh/Bash)", ["*.sh", "*.bash", "*.bats", "*.command", "*.ebuild", "*.eclass",
                                        "PKGBUILD", "APKBUILD", ".bashrc", ".bash_profile", ".bash_login",
                                        ".bash_logout", ".bash_aliases", ".profile"],
      line=SHELL_HASH,
      note="Quotes are not followed: a quote in a heredoc would otherwise swallow the lines after it, "
           "so ' #' inside a quoted string is read as a comment."),
    L(602, "zsh", "Zsh", ["*.zsh", "*.zsh-theme", ".zshrc", ".zshenv", ".zprofile", ".zlogin", ".zlogout"],
      line=SHELL_HASH),
    L(603, "ksh", "Korn Shell", ["*.ksh", "*.mksh", ".kshrc"], line=SHELL_HASH),
    L(604, "csh", "C Shell", ["*.csh", "*.tcsh", ".cshrc", ".tcshrc", ".login", ".logout"], line=SHELL_HASH),
    L(605, "fish", "Fish", ["*.fish"], line=SHELL_HASH),
    L(606, "powershell", "PowerShell", ["*.ps1", "*.psm1", "*.psd1"],
      line=["#"], escapes=["`"], blocks=[("<#", "#>")],
      strings=[('@"', '"@'), ("@'", "'@"), DQ, SQ]),
    L(607, "batch", "Windows Batch", ["*.bat", "*.cmd", "*.btm"],
      line=[word("rem", 0, False), word("@rem", 0, False), c0("::")]),
    L(608, "awk", "AWK", ["*.awk", "*.gawk", "*.mawk", "*.nawk"], **HASH_DQ),
    L(609, "sed", "sed", ["*.sed"], line=[c0("#")]),
    L(610, "applescript", "AppleScript", ["*.applescript"],
      line=["--", "#"], escapes=["\\"], blocks=[("(*", "*)")], strings=[DQ]),
    L(611, "vim", "Vim Script", ["*.vim", ".vimrc", "_vimrc", ".gvimrc", "_gvimrc", ".exrc", "vimrc", "gvimrc"],
      line=[c0('"'), c0("#")],
      note="A \" comment after a command on the same line is code."),
    L(612, "nushell", "Nushell", ["*.nu"], line=["#"], escapes=["\\"], strings=[DQ, SQ, BT]),

    # --- Systems languages ---------------------------------------------------------
    L(701, "go", "Go", ["*.go", "go.mod", "go.work"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, BT], chars=[SQ],
      note="A raw string that ends in a backslash (`C:\\`) stays open: \\ escapes in every string."),
    L(702, "rust", "Rust", ["*.rs", "*.rs.in"],
      line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[('r#"', '"#'), DQ], chars=[SQ],
      note="r##\"...\"## reads as a plain string."),
    L(703, "swift", "Swift", ["*.swift"],
      line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[('#"', '"#'), TRIPLE_DQ, DQ]),
    L(704, "zig", "Zig", ["*.zig", "*.zon"], line=["//"], escapes=["\\"], strings=[DQ], chars=[SQ],
      note="A // inside a \\\\ multi-line string line reads as a comment."),
    L(705, "nim", "Nim", ["*.nim", "*.nims", "*.nimble"],
      line=prefixed("#", "["), escapes=["\\"], blocks=[nested("#[", "]#")], strings=[TRIPLE_DQ, DQ], chars=[SQ],
      note="##[ doc blocks count only their first line as comment."),
    L(706, "crystal", "Crystal", ["*.cr"], line=["#"], escapes=["\\"], strings=[DQ], chars=[SQ]),
    L(707, "vlang", "V", ["*.v", "*.vsh", "*.vv"], checked=False,
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ], chars=[BT],
      note="Unticked: *.v is far more often Verilog."),
    L(708, "odin", "Odin", ["*.odin"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, BT], chars=[SQ]),
    L(709, "chapel", "Chapel", ["*.chpl"], **SLASH_DQ_SQ),

    # --- Assembly ----------------------------------------------------------------------
    L(801, "z80", "Z80 Assembly", ["*.z80", "*.z8a"], builtin="leading;", line=[c0(";")],
      fit="; comments, and a quote that may stand alone (ex af,af'), which only a counter that looks "
          "at nothing but the start of the line can take safely.",
      note="Counted by the built-in counter: only lines that start with ; are comments, so ex af,af' "
           "(an unpaired quote) cannot disturb the count; a comment after an instruction counts as code."),
    L(802, "assembly", "Assembly (NASM/MASM)", ["*.asm", "*.nasm", "*.a51", "*.inc"],
      line=[";", "//"], blocks=[C_BLOCK], strings=[DQ, SQ, BT],
      note="// and /* */ are comments too, for .asm files that go through the C preprocessor; "
           "NASM's // operator (signed division) reads as a comment."),
    # Each target has its own comment character: # (x86, MIPS, PowerPC), @
    # (ARM), | (m68k), ! (SPARC, SuperH), ; (PA-RISC, ARC); // and /* */
    # wherever the C preprocessor runs. At the start of a line every one of
    # them is safe, except # before a letter, a preprocessor directive.
    L(803, "gas", "GNU Assembly", ["*.s", "*.sx"],
      line=prefixed("#", string.ascii_lowercase, 0) + ["//", "# ", "#\t", "@ ", "@\t", c0("@"), c0("|"), c0("!"),
                                                      c0(";")],
      escapes=["\\"], blocks=[C_BLOCK], strings=[DQ],
      note="# and @ after an instruction start a comment when a blank follows, so that ARM's #1 and "
           "x86's @function stay code; a line that starts with #, @, |, ! or ; is a comment, except "
           "#include and the other directives, and a bare # line, which are code."),
    L(804, "llvm_ir", "LLVM IR", ["*.ll"], line=[";"], strings=[DQ]),
    L(805, "smali", "Smali", ["*.smali"], line=["#"], escapes=["\\"], strings=[DQ], chars=[SQ]),
    L(806, "m68k", "Motorola 68K Assembly", ["*.x68", "*.68k", "*.s68"], line=[";", c0("*")]),
    L(807, "hlasm", "IBM HLASM", ["*.hlasm", "*.mlc", "*.s", "*.asm"], line=[c0("*"), c0(".*")],
      note="Remarks after the operands are counted as code."),

    # --- .NET ------------------------------------------------------------------------
    L(901, "csharp", "C#", ["*.cs", "*.csx", "*.cake"], builtin="slash", **C_LIKE,
      fit="C#'s comments, strings and 'c' literals are C's; $\"...\" and @\"...\" start with a C string.",
      note="A verbatim string ending in a backslash (@\"C:\\\") stays open."),
    L(902, "fsharp", "F#", ["*.fs", "*.fsi", "*.fsx", "*.fsscript"],
      line=["//"], escapes=["\\"], blocks=[("(*", "*)")], strings=[TRIPLE_DQ, DQ], chars=[("(*)", ")"), SQ],
      note="(*) is the multiplication operator, not a comment: it is listed as a character literal, "
           "which is tried before comments."),
    L(903, "cil", "CIL", ["*.il"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(904, "razor", "Razor", ["*.cshtml", "*.razor"],
      line=["//"], escapes=["\\"], blocks=[("@*", "*@"), HTML_BLOCK, C_BLOCK], strings=[DQ]),
    L(905, "aspnet", "ASP.NET", ["*.aspx", "*.ascx", "*.asax", "*.master", "*.ashx", "*.asmx"],
      blocks=[("<%--", "--%>"), HTML_BLOCK], strings=[DQ]),

    # --- Functional languages and Lisps --------------------------------------------------
    L(1001, "haskell", "Haskell", ["*.hs", "*.hsc", "*.hs-boot", "*.hsig"],
      line=["--"], escapes=["\\"], blocks=[nested("{-", "-}")], strings=[DQ], chars=[("{-#", "#-}"), SQ],
      note="Pragmas {-# ... #-} are code, like Pascal's directives."),
    L(1002, "ocaml", "OCaml", ["*.ml", "*.mli", "*.mll", "*.mly", "*.eliom", "*.eliomi"],
      escapes=["\\"], blocks=[nested("(*", "*)"), C_BLOCK], strings=[("{|", "|}"), DQ], chars=[SQ],
      note="/* */ is a comment too, for the declarations of ocamlyacc and Menhir grammars (*.mly)."),
    L(1003, "sml", "Standard ML", ["*.sml", "*.fun"], **ML_LIKE),
    L(1004, "erlang", "Erlang", ["*.erl", "*.hrl", "*.escript", "*.app.src", "*.xrl", "*.yrl", "rebar.config"],
      # $" and $% are character literals; after a space or an opening bracket
      # only, since a string may end in $ ("^a+$").
      line=["%"], escapes=["\\"] + [p + c for c in ('$"', "$%") for p in " ([{,<"], strings=[DQ],
      note="The character literals $\" and $% are recognised after a blank, an opening bracket, a comma "
           "or <; elsewhere ($\" right after a name) they read as a quote and a comment."),
    L(1005, "elixir", "Elixir", ["*.ex", "*.exs"],
      line=["#"], escapes=["\\"], strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ]),
    L(1006, "common_lisp", "Common Lisp", ["*.lisp", "*.lsp", "*.cl", "*.asd"], **LISP_LIKE),
    L(1007, "scheme", "Scheme", ["*.scm", "*.ss", "*.sld", "*.sls", "*.sps"], **LISP_LIKE),
    L(1008, "racket", "Racket", ["*.rkt", "*.rktl", "*.rktd", "*.scrbl"],
      line=[";"], escapes=["\\"], blocks=[nested("#|", "|#")], strings=[DQ]),
    L(1009, "emacs_lisp", "Emacs Lisp", ["*.el", ".emacs", "_emacs", ".spacemacs"],
      line=[";"], escapes=["\\"], strings=[DQ]),
    L(1010, "idris", "Idris", ["*.idr"], **HASKELL_LIKE),
    L(1011, "agda", "Agda", ["*.agda"],
      line=["--"], escapes=["\\"], blocks=[nested("{-", "-}")], strings=[DQ], chars=[("{-#", "#-}"), SQ],
      note="Pragmas {-# ... #-} are code; one holding --options counts as mixed."),
    L(1012, "lean", "Lean", ["*.lean"],
      line=["--"], escapes=["\\"], blocks=[("/-", "-/")], strings=[DQ], chars=[SQ]),
    L(1013, "coq", "Coq", ["*.v"], checked=False, blocks=[("(*", "*)")], strings=[DQ],
      note="Unticked: *.v is far more often Verilog."),
    L(1014, "isabelle", "Isabelle", ["*.thy"], blocks=[("(*", "*)")], strings=[DQ]),
    L(1015, "gleam", "Gleam", ["*.gleam"], line=["//"], escapes=["\\"], strings=[DQ]),

    # --- Data science and mathematics ---------------------------------------------------
    L(1101, "r_lang", "R", ["*.r", "*.rsx", ".Rprofile"], line=["#"], escapes=["\\"], strings=[DQ, SQ, BT]),
    L(1102, "julia", "Julia", ["*.jl"],
      line=prefixed("#", "="), escapes=["\\"], blocks=[nested("#=", "=#")], strings=[TRIPLE_DQ, DQ], chars=[SQ]),
    L(1103, "matlab", "MATLAB", ["*.m"], line=["%"], strings=[DQ],
      note="'...' strings are not followed, since ' is also the transpose operator: a % inside one "
           "reads as a comment. Inside a %{ %} block only the marker lines count as comment: help "
           "texts are full of bare % lines, which must stay comments."),
    L(1104, "octave", "Octave", ["*.m"], checked=False, line=["%", "#"], escapes=["\\"], strings=[DQ],
      note="Unticked: shares *.m with MATLAB, which comes first. Block comments as in MATLAB."),
    L(1105, "mathematica", "Mathematica", ["*.wl", "*.wls", ("*.nb", False), "*.m", "*.mt", "*.wlt"],
      **ML_LIKE),
    L(1106, "sas", "SAS", ["*.sas"], line=[c0("*"), c0("%*")], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1107, "stata", "Stata", ["*.do", "*.ado"], line=[c0("*"), "//"], blocks=[C_BLOCK], strings=[DQ]),
    L(1108, "scilab", "Scilab", ["*.sci", "*.sce"], line=["//"], blocks=[C_BLOCK], strings=[DQ]),
    L(1109, "stan", "Stan", ["*.stan"], line=["//", "#"], blocks=[C_BLOCK], strings=[DQ]),
    L(1110, "gnuplot", "Gnuplot", ["*.gp", "*.gnuplot", "*.plt"], line=["#"], escapes=["\\"], strings=[DQ, SQ]),
    L(1111, "j_lang", "J", ["*.ijs"], line=["NB."], strings=[SQ]),
    L(1112, "apl", "APL", ["*.apl", "*.apla", "*.aplf", "*.aplo", "*.apln", "*.aplc", "*.apli", "*.dyalog"],
      line=["\u235D"], strings=[SQ]),
    L(1113, "ampl", "AMPL", ["*.mod", "*.run", "*.ampl"], checked=False,
      line=["#"], blocks=[C_BLOCK], strings=[DQ, SQ],
      note="Unticked: *.mod is also Modula-2."),

    # --- Build files and containers --------------------------------------------------------
    L(1201, "dockerfile", "Dockerfile", ["Dockerfile*.", "Dockerfile.*", "*.dockerfile", "Containerfile*.",
                                         "Containerfile.*"],
      builtin="leading#", line=[c0("#")],
      fit="A Dockerfile comment is a line that starts with #; a # anywhere else is part of an "
          "instruction (RUN echo \"#\"), which is exactly the counter's rule."),
    L(1202, "make", "Makefile", ["Makefile*.", "Makefile.inc", "Makefile.frag", "Makefile.build", "Makefile.feature",
                                 "Makefile.um", "GNUmakefile", "BSDmakefile", "Kbuild", "*.mk", "*.mak",
                                 "*.make", "*.d"],
      line=["#"], escapes=["\\"]),
    L(1203, "automake", "Automake", ["Makefile.am", "*.am"], line=["#"], escapes=["\\"]),
    L(1204, "cmake", "CMake", ["CMakeLists.txt", "*.cmake", "*.cmake.in"],
      line=prefixed("#", "["), escapes=["\\"], blocks=[("#[[", "]]"), ("#[=", "=]")],
      strings=[("[[", "]]"), ("[=", "=]"), DQ],
      note="A bracket comment or argument of any level, #[==[ ... ]==], ends at the first =]."),
    L(1205, "meson", "Meson", ["meson.build", "meson_options.txt", "meson.options"],
      line=["#"], escapes=["\\"], strings=[TRIPLE_SQ, SQ]),
    L(1206, "starlark", "Starlark (Bazel)", ["BUILD", "WORKSPACE", "BUCK", "Tiltfile", "*.bazel", "*.bzl", "*.star"],
      **PYTHON_LIKE),
    L(1207, "ninja", "Ninja", ["*.ninja"], line=[c0("#")]),
    L(1208, "qmake", "QMake", ["*.pro", "*.pri", "*.prf"], **HASH_DQ),
    L(1209, "autoconf", "Autoconf", ["configure.ac", "configure.in"],
      line=SHELL_HASH + [c0("dnl"), " dnl ", "\tdnl "]),
    L(1210, "m4", "M4", ["*.m4"], line=SHELL_HASH + [c0("dnl"), " dnl ", "\tdnl "]),
    L(1211, "scons", "SCons", ["SConstruct", "SConscript", "*.scons"], **PYTHON_LIKE),
    L(1212, "just", "Just", ["justfile", ".justfile", "*.just"],
      line=["#"], escapes=["\\"], strings=[TRIPLE_SQ, TRIPLE_DQ, SQ, DQ]),
    L(1213, "nix", "Nix", ["*.nix"], line=["#"], escapes=["\\"], blocks=[C_BLOCK], strings=[("''", "''"), DQ]),
    L(1214, "gradle", "Gradle", ["*.gradle"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_SQ, TRIPLE_DQ, SQ, DQ]),
    L(1215, "kconfig", "Kconfig", ["Kconfig", "Kconfig.*"], **HASH_DQ,
      note="Apostrophes are not followed: help texts are prose."),
    L(1216, "cabal", "Cabal", ["*.cabal", "cabal.project", "cabal.project.*"], line=[c0("--")]),
    L(1217, "bitbake", "BitBake", ["*.bb", "*.bbappend", "*.bbclass", "*.inc"], line=[c0("#")]),
    L(1218, "rpm_spec", "RPM Spec", ["*.spec"], line=[c0("#")]),
    L(1219, "gn", "GN", ["*.gn", "*.gni"], **HASH_DQ),
    L(1220, "dune", "Dune", ["dune", "dune-project", "dune-workspace"], **LISP_LIKE),

    # --- Configuration and infrastructure ------------------------------------------------
    L(1301, "ini", "INI", ["*.ini", "*.cfg", "*.prefs", "*.desktop", ".editorconfig", ".gitconfig", ".gitmodules",
                           ".npmrc", ".pypirc", ".flake8", ".pylintrc", "pylintrc", ".coveragerc"],
      line=[c0(";"), c0("#")]),
    L(1302, "toml", "TOML", ["*.toml", "Pipfile"],
      line=["#"], escapes=["\\"], strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ]),
    L(1303, "yaml", "YAML", ["*.yml", "*.yaml", ".clang-format", ".clang-tidy"], line=SHELL_HASH,
      note="Quotes are not followed, since plain text such as don't is common: a ' #' inside a "
           "quoted value reads as a comment."),
    L(1304, "properties", "Java Properties", ["*.properties"], line=[c0("#"), c0("!")]),
    L(1305, "dotenv", "Dotenv", [".env", ".env.*", "*.env"], line=[c0("#")]),
    L(1306, "terraform", "Terraform/HCL", ["*.tf", "*.tfvars", "*.hcl", "*.nomad"],
      line=["#", "//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),
    L(1307, "puppet", "Puppet", ["*.pp"], line=["#"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1308, "nginx", "Nginx", ["nginx.conf", "*.nginx", "*.nginxconf"], **HASH_DQ_SQ),
    L(1309, "apache_conf", "Apache Config", ["httpd.conf", "apache2.conf", ".htaccess", "*.htaccess"],
      line=[c0("#")]),
    L(1310, "systemd", "systemd Unit", ["*.service", "*.socket", "*.timer", "*.mount", "*.automount", "*.swap",
                                        "*.slice", "*.target", "*.path", "*.network", "*.netdev"],
      line=[c0("#"), c0(";")]),
    L(1311, "dhall", "Dhall", ["*.dhall"],
      line=["--"], escapes=["\\"], blocks=[("{-", "-}")], strings=[("''", "''"), DQ]),
    L(1312, "jsonnet", "Jsonnet", ["*.jsonnet", "*.libsonnet"],
      line=["//", "#"], escapes=["\\"], blocks=[C_BLOCK], strings=[("|||", "|||"), DQ, SQ]),
    L(1313, "cue", "CUE", ["*.cue"], line=["//"], escapes=["\\"], strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ]),
    L(1314, "ignore", "Ignore List", [".gitignore", ".dockerignore", ".npmignore", ".hgignore", ".eslintignore",
                                      ".prettierignore", ".stylelintignore", ".helmignore", ".gcloudignore",
                                      ".vscodeignore", ".bzrignore", ".cvsignore"],
      line=[c0("#")]),
    L(1316, "registry", "Windows Registry", ["*.reg"], checked=False,
      line=[c0(";")], escapes=["\\"], strings=[DQ],
      note="Unticked: a .reg file is exported settings rather than code (counted as its text when ticked, "
           "UTF-16 as regedit writes it included)."),
    L(1317, "crontab", "Crontab", ["crontab", "*.crontab", "*.cron"], line=[c0("#")]),
    L(1318, "ssh_config", "SSH Config", ["ssh_config", "sshd_config"], line=[c0("#")]),
    L(1319, "caddyfile", "Caddyfile", ["Caddyfile", "Caddyfile.*", "*.caddyfile"], line=SHELL_HASH),
    L(1320, "bicep", "Bicep", ["*.bicep", "*.bicepparam"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_SQ, SQ]),
    L(1321, "pip_requirements", "Pip Requirements", ["requirements*.txt", "requirements.in", "constraints.txt"],
      line=SHELL_HASH),

    # --- Pascal, Ada and classic languages ------------------------------------------------
    L(1401, "pascal", "Pascal/Delphi", ["*.pas", "*.pp", "*.lpr", "*.dpr", "*.dpk", "*.inc"],
      line=["//"], blocks=[("{", "}"), ("(*", "*)")], strings=[SQ], chars=[("{$", "}"), ("(*$", "*)")],
      note="Compiler directives {$...} and (*$...*) are code, like #ifdef in C: they are listed as "
           "character literals, which are tried before comments, so { never opens a comment there. "
           "A directive that runs over several lines counts its later lines as code too."),
    L(1402, "modula2", "Modula-2", ["*.mod", "*.def", "*.mi"], checked=False,
      blocks=[("(*", "*)")], strings=[DQ, SQ],
      note="Unticked: *.def is more often a Windows module-definition file."),
    L(1403, "ada", "Ada", ["*.adb", "*.ads", "*.ada", "*.gpr"], line=["--"], strings=[DQ], chars=[SQ]),
    L(1404, "eiffel", "Eiffel", ["*.e"], line=["--"], escapes=["%"], strings=[DQ], chars=[SQ]),
    L(1405, "smalltalk", "Smalltalk", ["*.st", "*.cs"], escapes=["$"], blocks=[DQ], strings=[SQ],
      note="$ followed by a character is a character literal; a string ending in $ stays open."),
    L(1406, "forth", "Forth", ["*.fth", "*.4th", "*.forth", "*.fs"],
      line=["\\ ", "\\\t"], blocks=[("( ", ")"), ("(\t", ")")],
      strings=[('." ', '"'), ('s" ', '"'), ('S" ', '"'), ('c" ', '"'), ('C" ', '"'), ('abort" ', '"')],
      note="A \\ at the very end of a line is code."),

    # --- Interface and schema languages -------------------------------------------------------
    L(1501, "protobuf", "Protocol Buffers", ["*.proto"], **SLASH_DQ_SQ),
    L(1502, "textproto", "Protocol Buffer Text", ["*.textproto", "*.pbtxt", "*.txtpb", "*.prototxt"],
      **HASH_DQ_SQ),
    L(1503, "thrift", "Thrift", ["*.thrift"], line=["//", "#"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1504, "graphql", "GraphQL", ["*.graphql", "*.gql", "*.graphqls"],
      line=["#"], escapes=["\\"], strings=[TRIPLE_DQ, DQ]),
    L(1505, "capnp", "Cap'n Proto", ["*.capnp"], **HASH_DQ),
    L(1506, "flatbuffers", "FlatBuffers", ["*.fbs"], line=["//"], blocks=[C_BLOCK], strings=[DQ]),
    L(1507, "avro_idl", "Avro IDL", ["*.avdl"], **SLASH_DQ),
    L(1508, "asn1", "ASN.1", ["*.asn", "*.asn1"], line=["--"], blocks=[C_BLOCK], strings=[DQ],
      note="A second -- on the line, which ends an ASN.1 comment, is not seen."),
    L(1509, "omg_idl", "IDL (OMG/MIDL)", ["*.idl"], **C_LIKE),
    L(1510, "webidl", "WebIDL", ["*.webidl"], line=["//"], blocks=[C_BLOCK], strings=[DQ]),
    L(1511, "smithy", "Smithy", ["*.smithy"], line=["//"], escapes=["\\"], strings=[TRIPLE_DQ, DQ]),
    L(1512, "prisma", "Prisma", ["*.prisma"], line=["//"], escapes=["\\"], strings=[DQ]),
    L(1513, "raml", "RAML", ["*.raml"], line=SHELL_HASH),

    # --- Mainframe and legacy languages -------------------------------------------------------
    L(1601, "cobol", "COBOL", ["*.cbl", "*.cob", "*.cpy", "*.cobol", "*.ccp"],
      line=[c0("*"), c0("/"), "*>"], strings=[DQ, SQ],
      note="Fixed form with a blank sequence area: a comment indicator after sequence numbers "
           "in columns 1-6 is not seen."),
    L(1602, "fortran_fixed", "Fortran (fixed form)", ["*.f", "*.for", "*.ftn", "*.f77", "*.fpp"],
      line=[c0i("c "), c0i("c\t"), c0i("c-"), c0i("c*"), c0i("c."), c0("*"), "!"], strings=[SQ, DQ],
      note="A comment line is C, c or * in column 1 followed by a blank, -, * or .; a bare C line is "
           "code, and an assignment to a variable named C (C = A + B) reads as a comment."),
    L(1603, "fortran_free", "Fortran (free form)", ["*.f90", "*.f95", "*.f03", "*.f08", "*.f18"],
      line=["!"], strings=[SQ, DQ]),
    L(1604, "pli", "PL/I", ["*.pli", "*.pl1"], blocks=[C_BLOCK], strings=[SQ, DQ]),
    L(1605, "rexx", "REXX", ["*.rexx", "*.rex", "*.rx", "*.orx"], line=["--"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1606, "jcl", "JCL", ["*.jcl"], line=[c0("//*")]),
    L(1607, "rpg", "RPG", ["*.rpg", "*.rpgle", "*.sqlrpgle", "*.rpgleinc"],
      line=[c0("* "), c0("*\t"), c0("**"), c0("*-"), c0("*=")] + [c0i(f"{spec}*") for spec in "cdfhiop"] + ["//"],
      strings=[SQ],
      note="A fixed-form comment is * followed by a blank, * - or =, or a specification letter and * "
           "(C*), so that free-form *inlr = *on; stays code; the **FREE directive reads as a comment."),
    L(1608, "abap", "ABAP", ["*.abap"], line=[c0("*"), '"'], strings=[SQ, BT, ("|", "|")]),
    L(1609, "xbase", "xBase (Clipper/Harbour/FoxPro)", ["*.prg", "*.ch"],
      line=["//", "&&", c0("*"), c0i("note ")], blocks=[C_BLOCK], strings=[DQ, SQ]),

    # --- Markup and documents -------------------------------------------------------------------
    L(1701, "html", "HTML", ["*.html", "*.htm", "*.xhtml", "*.shtml", "*.xht"], blocks=[HTML_BLOCK],
      note="Script and style content counts as code."),
    L(1702, "markdown", "Markdown", ["*.md", "*.markdown", "*.mdown", "*.mkd", "*.mkdn", "*.mdwn"],
      checked=False, blocks=[HTML_BLOCK]),
    L(1703, "mdx", "MDX", ["*.mdx"], checked=False, blocks=[("{/*", "*/}"), HTML_BLOCK]),
    L(1704, "tex", "TeX/LaTeX", ["*.tex", "*.sty", "*.cls", "*.ltx", "*.dtx", "*.ins", "*.bbx", "*.cbx",
                                 "*.lbx", "*.clo"],
      line=["%"], escapes=["\\"], blocks=[("\\begin{comment}", "\\end{comment}")]),
    L(1705, "bibtex", "BibTeX", ["*.bib"], checked=False, line=[c0("%")]),
    L(1706, "asciidoc", "AsciiDoc", ["*.adoc", "*.asciidoc"], checked=False,
      line=prefixed("//", "/", 0), blocks=[("////", "////")]),
    L(1707, "org", "Org", ["*.org"], checked=False,
      line=[c0("# "), c0("#\t")],
      blocks=[("#+BEGIN_COMMENT", "#+END_COMMENT"), ("#+begin_comment", "#+end_comment")]),
    L(1708, "texinfo", "Texinfo", ["*.texi", "*.texinfo", "*.txi"], checked=False,
      line=[c0("@c "), c0("@c\t"), c0("@comment ")], blocks=[("@ignore", "@end ignore")]),
    L(1709, "roff", "Roff (man pages)", ["*.man", "*.roff", "*.me", "*.1", "*.2", "*.3", "*.4", "*.5", "*.6",
                                         "*.7", "*.8", "*.9"],
      checked=False, line=[c0('.\\"'), c0("'\\\""), '\\"', "\\#"]),
    L(1710, "postscript", "PostScript", ["*.ps", "*.eps"], checked=False,
      line=["%"], escapes=["\\"], strings=[("(", ")")],
      note="Nested parentheses inside a string end it at the first )."),
    L(1711, "typst", "Typst", ["*.typ"], **SLASH_DQ),
    L(1712, "gettext", "Gettext PO", ["*.po", "*.pot"], checked=False, line=[c0("#")], escapes=["\\"],
      strings=[DQ]),
    L(1713, "dot", "Graphviz DOT", ["*.dot", "*.gv"],
      line=["//", c0("#")], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),
    L(1714, "plantuml", "PlantUML", ["*.puml", "*.plantuml", "*.pu", "*.iuml", "*.wsd"],
      line=[c0("'")], blocks=[("/'", "'/")]),
    L(1715, "mermaid", "Mermaid", ["*.mmd", "*.mermaid"], line=[c0("%%")]),

    # --- Stylesheets ------------------------------------------------------------------------------
    L(1801, "css", "CSS", ["*.css"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1802, "scss", "SCSS", ["*.scss"], **CSS_LIKE),
    L(1803, "sass", "Sass", ["*.sass"], line=["//", "/*"], escapes=["\\"], strings=[DQ, SQ],
      note="A comment's indented continuation lines count as code: the indented syntax needs no */."),
    L(1804, "less", "Less", ["*.less"], **CSS_LIKE),
    L(1805, "stylus", "Stylus", ["*.styl", "*.stylus"], **CSS_LIKE),
    L(1806, "postcss", "PostCSS", ["*.pcss", "*.postcss"], **CSS_LIKE),

    # --- Templates -----------------------------------------------------------------------------------
    L(1901, "jinja", "Jinja", ["*.j2", "*.jinja", "*.jinja2", "*.jnj"], blocks=[("{#", "#}"), HTML_BLOCK]),
    L(1902, "twig", "Twig", ["*.twig"], blocks=[("{#", "#}"), HTML_BLOCK]),
    L(1903, "handlebars", "Handlebars", ["*.hbs", "*.handlebars"],
      blocks=[("{{!--", "--}}"), ("{{!", "}}"), HTML_BLOCK]),
    L(1904, "mustache", "Mustache", ["*.mustache"], blocks=[("{{!", "}}"), HTML_BLOCK]),
    L(1905, "erb", "ERB", ["*.erb", "*.rhtml"], blocks=[("<%#", "%>"), HTML_BLOCK]),
    L(1906, "ejs", "EJS", ["*.ejs"], blocks=[("<%#", "%>"), HTML_BLOCK]),
    L(1907, "haml", "Haml", ["*.haml"], line=[c0("-#"), c0("/")]),
    L(1908, "slim", "Slim", ["*.slim"], line=[c0("/")]),
    L(1909, "pug", "Pug", ["*.pug", "*.jade"], line=[c0("//")]),
    L(1910, "liquid", "Liquid", ["*.liquid"],
      blocks=[("{% comment %}", "{% endcomment %}"), ("{%- comment -%}", "{%- endcomment -%}"), HTML_BLOCK]),
    L(1911, "smarty", "Smarty", ["*.tpl", "*.smarty"], blocks=[("{*", "*}"), HTML_BLOCK]),
    L(1912, "velocity", "Velocity", ["*.vm", "*.vtl"], line=["##"], blocks=[("#*", "*#"), HTML_BLOCK]),
    L(1913, "freemarker", "FreeMarker", ["*.ftl", "*.ftlh", "*.ftlx"], blocks=[("<#--", "-->"), HTML_BLOCK]),
    L(1914, "go_template", "Go Template", ["*.tmpl", "*.gotmpl", "*.tpl"],
      blocks=[("{{/*", "*/}}"), ("{{- /*", "*/ -}}"), HTML_BLOCK]),
    L(1915, "nunjucks", "Nunjucks", ["*.njk", "*.nunjucks"], blocks=[("{#", "#}"), HTML_BLOCK]),
    L(1916, "blade", "Blade", ["*.blade.php"], blocks=[("{{--", "--}}"), HTML_BLOCK]),
    L(1917, "asp", "ASP", ["*.asp", "*.asa"], blocks=[HTML_BLOCK],
      note="VBScript ' comments are not seen: an apostrophe in the page's text would look the same."),
    L(1918, "mako", "Mako", ["*.mako", "*.mao"], line=[c0("##")], blocks=[("<%doc>", "</%doc>"), HTML_BLOCK]),
    L(1919, "coldfusion", "ColdFusion", ["*.cfm", "*.cfml"], blocks=[("<!---", "--->"), HTML_BLOCK],
      strings=[DQ]),
    L(1920, "cfscript", "ColdFusion Component", ["*.cfc"],
      line=["//"], blocks=[("<!---", "--->"), C_BLOCK], strings=[DQ, SQ]),

    # --- Data formats and XML dialects ----------------------------------------------------------------
    L(2001, "json", "JSON", ["*.json", "*.geojson", "*.topojson", "*.webmanifest", "*.har", "*.jsonl", "*.ndjson",
                             "*.avsc", "*.jsonld", "*.gltf"],
      checked=False, escapes=["\\"], strings=[DQ]),
    L(2002, "jsonc", "JSON with Comments", ["*.jsonc", "tsconfig.json", "tsconfig.*.json", "jsconfig.json",
                                           "jsconfig.*.json", ".eslintrc.json", ".eslintrc", ".jshintrc",
                                           ".babelrc", ".swcrc", "devcontainer.json", ".devcontainer.json",
                                           "*.code-workspace", "*.code-snippets"],
      **SLASH_DQ),
    L(2003, "json5", "JSON5", ["*.json5"], **SLASH_DQ_SQ),
    L(2004, "xml", "XML", ["*.xml", "*.rss", "*.atom", "*.xlf", "*.xliff", "*.resx", "*.config", "*.nuspec",
                           "*.xib", "*.storyboard", "*.kml", "*.gpx", "*.rdf", "*.owl", "*.xul", "*.wxs",
                           "*.wxi", "*.wxl", "*.qrc", "*.glade", "*.tld"],
      checked=False, **XML_LIKE),
    L(2005, "xslt", "XSLT", ["*.xsl", "*.xslt"], **XML_LIKE),
    L(2006, "xsd", "XML Schema", ["*.xsd"], checked=False, **XML_LIKE),
    L(2007, "xaml", "XAML", ["*.xaml", "*.axaml"], **XML_LIKE),
    L(2008, "msbuild", "MSBuild", ["*.csproj", "*.vbproj", "*.vcxproj", "*.fsproj", "*.proj", "*.props",
                                   "*.targets", "*.sqlproj", "*.wixproj", "*.filters"],
      checked=False, **XML_LIKE),
    L(2009, "maven", "Maven POM", ["pom.xml", "*.pom"], **XML_LIKE),
    L(2010, "ant", "Ant", ["build.xml"], **XML_LIKE),
    L(2011, "svg", "SVG", ["*.svg"], checked=False, **XML_LIKE),
    L(2012, "plist", "Property List", ["*.plist"], checked=False, **XML_LIKE,
      note="Unticked: many .plist files are binary."),
    L(2013, "wsdl", "WSDL", ["*.wsdl"], checked=False, **XML_LIKE),
    L(2014, "dtd", "DTD", ["*.dtd", "*.ent"], checked=False, blocks=[HTML_BLOCK]),
    L(2015, "qt_ui", "Qt Designer UI", ["*.ui"], checked=False, **XML_LIKE),
    L(2016, "sln", "Visual Studio Solution", ["*.sln"], checked=False, line=[c0("#")]),
    L(2017, "pbxproj", "Xcode Project", ["*.pbxproj"], checked=False, **SLASH_DQ),

    # --- SQL -------------------------------------------------------------------------------------------
    L(2101, "sql", "SQL", ["*.sql", "*.ddl", "*.dml"], **SQL_LIKE,
      note="\\ escapes a quote, as in MySQL dumps; ESCAPE '\\' leaves the string open."),
    L(2102, "plsql", "PL/SQL", ["*.pls", "*.plb", "*.pks", "*.pkb", "*.pck", "*.pkh", "*.fnc", "*.prc", "*.trg",
                                "*.tps", "*.tpb", "*.bdy", "*.spc", "*.sql"],
      line=["--"], blocks=[C_BLOCK],
      strings=[("q'[", "]'"), ("Q'[", "]'"), ("q'{", "}'"), ("q'(", ")'"), ("q'<", ">'"), SQ, DQ]),
    L(2103, "tsql", "T-SQL", ["*.tsql", "*.sql"], line=["--"], blocks=[C_BLOCK], strings=[SQ, DQ, ("[", "]")],
      note="Nested block comments close at the first */."),
    L(2104, "plpgsql", "PL/pgSQL", ["*.pgsql", "*.plpgsql", "*.psql"], line=["--"], blocks=[C_BLOCK],
      strings=[SQ, DQ]),
    L(2105, "mysql", "MySQL", ["*.mysql"], line=["--", "#"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[SQ, DQ, BT]),
    L(2106, "hiveql", "HiveQL", ["*.hql", "*.q"], **SQL_LIKE),
    L(2107, "cypher", "Cypher", ["*.cypher", "*.cyp"], line=["//"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[SQ, DQ]),
    L(2108, "sparql", "SPARQL", ["*.rq", "*.sparql"], line=["#"], escapes=["\\"],
      strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ]),
    L(2109, "kql", "Kusto Query Language", ["*.kql", "*.csl"], line=["//"], escapes=["\\"], strings=[SQ, DQ]),
    L(2110, "cql", "CQL (Cassandra)", ["*.cql"], line=["--", "//"], blocks=[C_BLOCK], strings=[SQ, DQ]),

    # --- Hardware description ----------------------------------------------------------------------------
    L(2201, "vhdl", "VHDL", ["*.vhd", "*.vhdl"], line=["--"], blocks=[C_BLOCK], strings=[DQ], chars=[SQ]),
    L(2202, "verilog", "Verilog", ["*.v", "*.vh"], **SLASH_DQ),
    L(2203, "systemverilog", "SystemVerilog", ["*.sv", "*.svh", "*.svi"], **SLASH_DQ),
    L(2204, "bluespec", "Bluespec", ["*.bsv"], **SLASH_DQ),
    L(2205, "sdc", "SDC/XDC Constraints", ["*.sdc", "*.xdc"], line=[c0("#"), ";#", "; #"], escapes=["\\"],
      strings=[DQ]),
    L(2206, "ucf", "Xilinx UCF", ["*.ucf"], line=["#"]),
    L(2207, "qsf", "Quartus Settings", ["*.qsf", "*.qpf"], **HASH_DQ),
    L(2208, "spice", "SPICE Netlist", ["*.cir", "*.spice", "*.ckt", "*.sp"], line=[c0("*"), ";"]),

    # --- Logic and proof --------------------------------------------------------------------------------------
    L(2301, "prolog", "Prolog", ["*.pl", "*.pro", "*.prolog"],
      line=["%"], escapes=["0'", "\\"], blocks=[C_BLOCK], strings=[DQ, SQ],
      note="A quoted atom ending in 0 ('v0') reads as a character code and stays open."),
    L(2302, "mercury", "Mercury", ["*.m"], checked=False, line=["%"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[DQ, SQ], note="Unticked: shares *.m with Objective-C and MATLAB."),
    L(2303, "tla", "TLA+", ["*.tla"], line=["\\*"], escapes=["\\"], blocks=[("(*", "*)")], strings=[DQ]),
    L(2304, "smtlib", "SMT-LIB", ["*.smt2", "*.smt"], line=[";"], strings=[DQ]),
    L(2305, "dafny", "Dafny", ["*.dfy"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ], chars=[SQ]),
    L(2306, "minizinc", "MiniZinc", ["*.mzn", "*.dzn"], line=["%"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[DQ]),

    # --- Games, automation and installers -------------------------------------------------------------------
    L(2401, "gdscript", "GDScript", ["*.gd"], **PYTHON_LIKE),
    L(2402, "godot_resource", "Godot Resource", ["*.tscn", "*.tres", "*.godot", "*.import"], checked=False,
      line=[c0(";")], escapes=["\\"], strings=[DQ]),
    L(2403, "unrealscript", "UnrealScript", ["*.uc", "*.uci"], **SLASH_DQ_SQ),
    L(2404, "angelscript", "AngelScript", ["*.as", "*.angelscript"], checked=False,
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_DQ, DQ, SQ],
      note="Unticked: *.as is more often ActionScript."),
    L(2405, "squirrel", "Squirrel", ["*.nut"], line=["//", "#"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[('@"', '"'), DQ, SQ]),
    L(2406, "papyrus", "Papyrus", ["*.psc"], line=[";"], escapes=["\\"], blocks=[("{", "}")], strings=[DQ],
      note=";/ /; block comments count only their first line as comment."),
    L(2407, "sourcepawn", "SourcePawn", ["*.sp", "*.inc"], **C_LIKE),
    L(2408, "gml", "GameMaker Language", ["*.gml"], **SLASH_DQ_SQ),
    L(2409, "renpy", "Ren'Py", ["*.rpy"], **PYTHON_LIKE),
    L(2410, "inform7", "Inform 7", ["*.ni", "*.i7x"], blocks=[("[", "]")], strings=[DQ],
      note="Nested [ ] comments close at the first ]."),
    L(2411, "autohotkey", "AutoHotkey", ["*.ahk", "*.ah2"],
      line=[c0(";"), " ;", "\t;"], escapes=["`"], blocks=[C_BLOCK], strings=[DQ]),
    L(2412, "nsis", "NSIS", ["*.nsi", "*.nsh"], line=[";", "#"], escapes=["$\\"], blocks=[C_BLOCK],
      strings=[DQ, SQ, BT]),
    L(2413, "inno_setup", "Inno Setup", ["*.iss", "*.isl"], line=[c0(";"), c0("//")], blocks=[("(*", "*)")],
      note="In [Code], { } comments and // after a statement are not seen: {app} and URLs in the "
           "setup sections would look the same."),
    L(2414, "pawn", "Pawn", ["*.pwn"], **C_LIKE),
    L(2415, "maxscript", "MAXScript", ["*.ms", "*.mcr"], line=["--"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[DQ]),
    L(2416, "mel", "MEL", ["*.mel"], **SLASH_DQ),

    # --- Smart contracts ------------------------------------------------------------------------------------------
    L(2501, "solidity", "Solidity", ["*.sol"], **SLASH_DQ_SQ),
    L(2502, "vyper", "Vyper", ["*.vy"], **PYTHON_LIKE),

    # --- GPU and shader languages ----------------------------------------------------------------------------------
    L(2601, "cuda", "CUDA", ["*.cu", "*.cuh"], builtin="statetable", **C_LIKE,
      fit="C++ as kernels use it: // and /* */, \"...\" and 'c'; raw strings do not occur in device code."),
    L(2602, "glsl", "GLSL", ["*.glsl", "*.vert", "*.frag", "*.geom", "*.comp", "*.tesc", "*.tese", "*.vsh",
                             "*.fsh", "*.rgen", "*.rchit", "*.rmiss"],
      builtin="blockflag", **C_LIKE,
      fit="// and /* */ comments and no strings that span lines (GLSL has none at all)."),
    L(2603, "hlsl", "HLSL", ["*.hlsl", "*.hlsli", "*.fx", "*.fxh"], **SLASH_DQ),
    L(2604, "metal", "Metal", ["*.metal"], **CPP_LIKE),
    L(2605, "opencl", "OpenCL", ["*.cl", "*.opencl"], **C_LIKE),
    L(2606, "wgsl", "WGSL", ["*.wgsl"], line=["//"], blocks=[C_BLOCK],
      note="Nested block comments close at the first */."),
    L(2607, "shaderlab", "ShaderLab", ["*.shader"], **SLASH_DQ),
    L(2608, "ispc", "ISPC", ["*.ispc", "*.isph"], **C_LIKE),
    L(2609, "cg", "Cg", ["*.cg", "*.cginc"], **C_LIKE),
    L(2610, "spirv", "SPIR-V Assembly", ["*.spvasm"], line=[";"], escapes=["\\"], strings=[DQ]),
    L(2611, "godot_shader", "Godot Shader", ["*.gdshader", "*.gdshaderinc"], line=["//"], blocks=[C_BLOCK]),
]


def bird_prose() -> list[Tok]:
    """Literate source: a line whose first character is not > (Bird style) is
    prose, counted as comment; the > lines are the program. A line that
    starts with a backslash is left to the \\begin{code} string, so that the
    LaTeX style's code blocks count as code."""
    return ([c0(ch) for ch in string.digits + string.punctuation if ch not in ">\\"]
            + [c0i(ch) for ch in string.ascii_lowercase])


# The backslash escape takes the \e of \end{code}; the string ends at what follows.
LITERATE_CODE = ("\\begin{code}", "nd{code}")


# The languages added for breadth, by family as above.
LANGUAGES += [
    # --- BASIC ---------------------------------------------------------------
    L(110, "brightscript", "BrightScript", ["*.brs"], **VB_LIKE),
    L(111, "vba", "VBA", ["*.vba"], **VB_LIKE),
    L(112, "softbridge_basic", "Softbridge Basic", ["*.sbl"], **VB_LIKE),
    L(113, "visual_foxpro", "Visual FoxPro", ["*.sca"], line=[c0("*"), "&&", c0i("note ")], strings=[DQ, SQ]),
    L(114, "powerbuilder", "PowerBuilder", ["*.pbt", "*.sra", "*.srf", "*.srm", "*.srs", "*.sru", "*.srw"],
      line=["//"], escapes=["~"], blocks=[C_BLOCK], strings=[DQ, SQ]),

    # --- C and C++ -------------------------------------------------------------
    L(212, "holyc", "HolyC", ["*.hc"], **C_LIKE),
    L(213, "windows_rc", "Windows Resource File", ["*.rc", "*.rc2"], **SLASH_DQ),
    L(214, "windows_mc", "Windows Message File", ["*.mc"], line=[c0(";")]),
    L(215, "windows_def", "Windows Module Definition", ["*.def"], line=[";"], strings=[DQ, SQ]),
    L(216, "tablegen", "TableGen", ["*.td"], **SLASH_DQ),
    L(217, "dtrace", "DTrace", ["*.d"], **SLASH_DQ,
      note="Shares *.d with D, which comes first."),
    L(218, "logos", "Logos", ["*.x", "*.xm", "*.xi"], **C_LIKE),

    # --- Java and the JVM ------------------------------------------------------
    L(310, "aspectj", "AspectJ", ["*.aj"], **JAVA_LIKE),
    L(311, "xtend", "Xtend", ["*.xtend"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_SQ, DQ, SQ]),
    L(312, "gsp", "Groovy Server Pages", ["*.gsp"],
      blocks=[("<%--", "--%>"), ("%{--", "--}%"), HTML_BLOCK], strings=[DQ]),
    L(313, "jsf", "JavaServer Faces", ["*.jsf"], blocks=[HTML_BLOCK]),
    L(314, "fxml", "FXML", ["*.fxml"], **XML_LIKE),

    # --- JavaScript and the web --------------------------------------------------
    L(416, "imba", "Imba", ["*.imba"], line=["# ", "#\t"], escapes=["\\"], blocks=[("###", "###")],
      strings=[DQ, SQ, BT], note="A # comment needs a blank after the #."),
    L(417, "reasonml", "ReasonML", ["*.re", "*.rei"],
      line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[DQ]),
    L(418, "derw", "Derw", ["*.derw"], line=["--"], escapes=["\\"], blocks=[nested("{-", "-}")], strings=[DQ, BT]),
    L(419, "visualforce_page", "Visualforce Page", ["*.page"], blocks=[HTML_BLOCK]),
    L(420, "visualforce_component", "Visualforce Component", ["*.component"], blocks=[HTML_BLOCK]),
    L(421, "rapydscript", "RapydScript", ["*.pyj"], **PYTHON_LIKE),

    # --- Scripting languages -----------------------------------------------------
    L(514, "ring", "Ring", ["*.ring", "*.rh", "*.rform"],
      line=["#", "//"], blocks=[C_BLOCK], strings=[DQ, SQ, BT]),
    L(515, "umka", "Umka", ["*.um"], **C_LIKE),
    L(516, "oscript", "LiveLink OScript", ["*.oscript"], line=["//"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(517, "denizenscript", "DenizenScript", ["*.dsc"], line=SHELL_HASH),
    L(518, "robotframework", "Robot Framework", ["*.robot"], line=SHELL_HASH,
      note="Comment and [Documentation] settings count as code."),

    # --- Shells and command languages ------------------------------------------------
    L(613, "kermit", "Kermit", ["*.ksc"], line=[c0("#"), c0(";"), " ;", "\t;", " #", "\t#"]),

    # --- Systems languages ---------------------------------------------------------
    L(710, "carbon", "Carbon", ["*.carbon"], line=["//"], escapes=["\\"], strings=[TRIPLE_SQ, DQ, SQ]),
    L(711, "hoon", "Hoon", ["*.hoon"], line=["::"], escapes=["\\"], strings=[DQ, SQ]),
    L(712, "pony", "Pony", ["*.pony"],
      line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[TRIPLE_DQ, DQ], chars=[SQ],
      note="Docstrings are string literals and count as code."),

    # --- .NET ------------------------------------------------------------------------
    L(906, "nemerle", "Nemerle", ["*.n"], **C_LIKE),
    L(907, "xpp", "X++", ["*.xpo", "*.xpp"], **SLASH_DQ_SQ),

    # --- Functional languages and Lisps --------------------------------------------------
    L(1016, "lfe", "LFE", ["*.lfe"], **LISP_LIKE),
    L(1017, "clean", "Clean", ["*.icl", "*.dcl"],
      line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[DQ], chars=[SQ]),
    L(1018, "futhark", "Futhark", ["*.fut"], line=["--"], escapes=["\\"], strings=[DQ]),
    L(1019, "lem", "Lem", ["*.lem"], escapes=["\\"], blocks=[nested("(*", "*)")], strings=[DQ]),
    L(1020, "literate_idris", "Literate Idris", ["*.lidr"],
      line=bird_prose() + ["--"], escapes=["\\"], blocks=[nested("{-", "-}")], strings=[LITERATE_CODE, DQ],
      note="A line that starts with > is code, and so is a \\begin{code} block, whose comments count as "
           "code too; any other line is prose, except one that starts with a backslash or with a character "
           "beyond ASCII, which reads as code."),

    # --- Data science and mathematics ---------------------------------------------------
    L(1114, "igor_pro", "Igor Pro", ["*.ipf"], line=["//"], escapes=["\\"], strings=[DQ]),
    L(1115, "nastran_dmap", "NASTRAN DMAP", ["*.dmap"], line=["$"]),
    L(1116, "patran", "Patran Command Language", ["*.pcl", "*.ses"],
      line=[c0("#"), c0("$#")], blocks=[C_BLOCK], strings=[DQ]),
    L(1117, "ample", "AMPLE", ["*.ample", "*.dofile", "*.startup"], line=["//"], strings=[DQ]),

    # --- Build files and containers --------------------------------------------------------
    L(1221, "proguard", "ProGuard", ["*.pro"], line=["#"],
      note="Shares *.pro with QMake, which comes first."),
    L(1222, "nant", "NAnt", ["*.build"], **XML_LIKE),

    # --- Configuration and infrastructure ------------------------------------------------
    L(1322, "saltstack", "SaltStack", ["*.sls"], line=SHELL_HASH,
      note="Shares *.sls with Scheme, which comes first."),
    L(1323, "junos", "Juniper Junos", ["*.junos"], line=[c0("#"), " #"], blocks=[C_BLOCK], strings=[DQ]),
    L(1324, "unity_prefab", "Unity Prefab", ["*.prefab", "*.mat"], checked=False, line=[c0("#")],
      note="Unticked: Unity writes these files; *.mat is also a MATLAB data file."),

    # --- Pascal, Ada and classic languages ------------------------------------------------
    L(1407, "modula3", "Modula-3", ["*.m3", "*.i3", "*.mg", "*.ig"], escapes=["\\"], blocks=[nested("(*", "*)")],
      strings=[DQ], chars=[SQ]),
    L(1408, "delphi_form", "Delphi Form", ["*.dfm", "*.lfm"], strings=[SQ],
      note="A form holds no comments; braces hold binary data."),
    L(1409, "plm", "PL/M", ["*.plm", "*.lit"], blocks=[C_BLOCK], strings=[SQ]),

    # --- Interface and schema languages -------------------------------------------------------
    L(1514, "slice", "Slice", ["*.ice"], **SLASH_DQ),
    L(1515, "mojom", "Mojom", ["*.mojom"], line=["//"], blocks=[C_BLOCK], strings=[DQ]),
    L(1516, "p4", "P4", ["*.p4"], **SLASH_DQ),
    L(1517, "ttcn", "TTCN-3", ["*.ttcn", "*.ttcn3", "*.ttcnpp", "*.ttcn2"], **SLASH_DQ),
    L(1518, "qt_linguist", "Qt Linguist", ["*.ts"], **XML_LIKE,
      note="Shares *.ts with TypeScript, which comes first."),

    # --- Mainframe and legacy languages -------------------------------------------------------
    L(1610, "harbour", "Harbour", ["*.hb"],
      line=["//", "&&", c0("*"), c0i("note ")], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1611, "adso", "ADSO/IDSM", ["*.adso"], line=[c0("*+"), c0("*!")]),
    L(1612, "focus", "Focus", ["*.focexec", "*.fex"], line=[c0("-*")]),
    L(1613, "oracle_forms", "Oracle Forms", ["*.fmt"], blocks=[C_BLOCK], strings=[SQ]),
    L(1614, "oracle_reports", "Oracle Reports", ["*.rex"], blocks=[C_BLOCK], strings=[SQ],
      note="Shares *.rex with REXX, which comes first."),
    L(1615, "mumps", "MUMPS", ["*.mps", "*.m"], line=[";"], strings=[DQ],
      note="Shares *.m with Objective-C, MATLAB and others, which come first."),
    L(1616, "dal", "DAL", ["*.da"], blocks=[("[", "]")]),
    L(1617, "gencat", "Gencat NLS", ["*.msg"], line=[c0("$ "), c0("$\t")],
      note="A $ line is a comment when a blank follows the $; $set and $quote are directives."),
    L(1618, "tnsdl", "TNSDL", ["*.cii", "*.cin", "*.in1", "*.in2", "*.in3", "*.in4", "*.interface", "*.rou", "*.sdl",
                               "*.sdt", "*.spd", "*.ssc", "*.sst"], **SLASH_DQ),
    L(1619, "ipl", "IPL", ["*.ipl"], **SLASH_DQ),
    L(1620, "dxl", "DOORS Extension Language", ["*.dxl"], **SLASH_DQ),
    L(1621, "ccs", "CCS", ["*.ccs"], blocks=[C_BLOCK], strings=[DQ]),
    L(1622, "teamcenter_met", "Teamcenter met", ["*.met"], blocks=[C_BLOCK], strings=[DQ]),
    L(1623, "teamcenter_mth", "Teamcenter mth", ["*.mth"], line=[c0("#")]),

    # --- Markup and documents -------------------------------------------------------------------
    L(1716, "rst", "reStructuredText", ["*.rst", "*.rest", "*.rst.txt", "*.rest.txt"], checked=False,
      line=[c0(".. ")],
      note="Only the line of the .. marker counts as comment, also for directives; the indented lines "
           "of a comment block count as text."),
    L(1717, "text", "Text", ["*.txt", "*.text"], checked=False),
    L(1718, "dita", "DITA", ["*.dita", "*.ditamap"], checked=False, **XML_LIKE),

    # --- Stylesheets ------------------------------------------------------------------------------
    L(1807, "sugarss", "SugarSS", ["*.sss"], **CSS_LIKE),
    L(1808, "wxss", "WXSS", ["*.wxss"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1809, "tss", "Titanium Style Sheet", ["*.tss"], line=["//"], blocks=[C_BLOCK], strings=[DQ, SQ]),

    # --- Templates -----------------------------------------------------------------------------------
    L(1921, "eex", "EEx", ["*.eex", "*.leex"], blocks=[("<%#", "%>"), HTML_BLOCK]),
    L(1922, "heex", "HTML EEx", ["*.heex"], blocks=[("<%!--", "--%>"), ("<%#", "%>"), HTML_BLOCK]),
    L(1923, "ecr", "Embedded Crystal", ["*.ecr"], blocks=[("<%#", "%>"), HTML_BLOCK]),
    L(1924, "ecpp", "ECPP", ["*.ecpp"], blocks=[("<%doc>", "</%doc>"), ("<#", "#>"), HTML_BLOCK]),
    L(1925, "builder", "Builder", ["*.builder"], **HASH_DQ_SQ),
    L(1926, "diet", "Diet", ["*.dt"], line=[c0("//")]),

    # --- Data formats and XML dialects ----------------------------------------------------------------
    L(2018, "jupyter", "Jupyter Notebook", ["*.ipynb"], checked=False, escapes=["\\"], strings=[DQ],
      note="Unticked: a notebook is JSON that holds its cells' outputs as well as their code."),
    L(2019, "csv", "CSV", ["*.csv"], checked=False, strings=[DQ],
      note="A quoted field may span lines; a doubled quote inside it closes and reopens the string."),
    L(2020, "diff", "Diff", ["*.diff", "*.patch"], checked=False),
    L(2021, "xmi", "XMI", ["*.xmi"], checked=False, **XML_LIKE),
    L(2022, "biztalk_odx", "BizTalk Orchestration", ["*.odx"], checked=False, line=[c0("#")], blocks=[HTML_BLOCK]),
    L(2023, "biztalk_btp", "BizTalk Pipeline", ["*.btp"], checked=False, **XML_LIKE),
    L(2024, "installshield", "InstallShield", ["*.ism"], checked=False, **XML_LIKE),
    L(2025, "mxml", "MXML", ["*.mxml"], line=["//"], escapes=["\\"], blocks=[HTML_BLOCK, C_BLOCK], strings=[DQ],
      note="// and /* */ of the ActionScript count also outside scripts; apostrophes in text are not followed."),
    L(2026, "wxml", "WXML", ["*.wxml"], blocks=[HTML_BLOCK]),

    # --- SQL -------------------------------------------------------------------------------------------
    L(2111, "xquery", "XQuery", ["*.xq", "*.xql", "*.xqm", "*.xquery", "*.xqy"], blocks=[nested("(:", ":)")],
      strings=[DQ, SQ]),
    L(2112, "pig", "Pig Latin", ["*.pig"], line=["--"], escapes=["\\"], blocks=[C_BLOCK], strings=[SQ, DQ]),
    L(2113, "drools", "Drools", ["*.drl"], line=["//", "#"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ]),

    # --- Hardware description ----------------------------------------------------------------------------
    # Code stands between <' and '>; what lies outside is text.
    L(2209, "e_hvl", "Specman e", ["*.e"], line=["//", "--"], escapes=["\\"], blocks=[("'>", "<'")], strings=[DQ],
      note="Text before the first <' counts as code; text between '> and the next <' as comment. "
           "Shares *.e with Eiffel, which comes first."),

    # --- Logic and proof --------------------------------------------------------------------------------------
    L(2307, "logtalk", "Logtalk", ["*.lgt", "*.logtalk"], line=["%"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[DQ, SQ]),
    L(2308, "fsl", "Finite State Language", ["*.fsl", "*.jssm"], **SLASH_DQ),

    # --- Games, automation and installers -------------------------------------------------------------------
    L(2417, "kvlang", "kvlang", ["*.kv"], line=[c0("# "), c0("#\t")],
      note="#: starts a directive, not a comment; so does # followed by anything but a blank."),
    L(2418, "gherkin", "Gherkin", ["*.feature"], line=[c0("#")], strings=[TRIPLE_DQ, ("```", "```")],
      note="Doc strings are followed, so that a # line inside one is text."),

    # --- Smart contracts ------------------------------------------------------------------------------------------
    L(2503, "cairo", "Cairo", ["*.cairo"], line=["//", c0("# "), c0("#\t")], escapes=["\\"], strings=[DQ, SQ],
      note="# comments of Cairo 0 count at the start of a line; #[ attributes stay code."),
    L(2504, "circom", "Circom", ["*.circom"], **SLASH_DQ),
    L(2505, "teal", "TEAL", ["*.teal"], line=["//"], escapes=["\\"], strings=[DQ]),

    # Common in repositories today.
    L(422, "slint", "Slint", ["*.slint"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),
    L(423, "livescript", "LiveScript", ["*.ls"], line=["#"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ]),
    L(424, "ballerina", "Ballerina", ["*.bal"], line=["//"], escapes=["\\"], strings=[DQ, BT]),
    L(519, "janet", "Janet", ["*.janet", "*.jdn"], line=["#"], escapes=["\\"], strings=[DQ, BT],
      note="A long string with more than one backtick (``...``) reads as empty strings around text."),
    # ! is a comment only as a word of its own.
    L(520, "factor", "Factor", ["*.factor"], line=[c0("! "), c0("!\t"), " ! ", "\t! ", c0("#! ")],
      escapes=["\\"], strings=[DQ], note="A ! at the very end of a line is code."),
    L(614, "sparforte", "SparForte", ["*.sp"], line=["--"], strings=[DQ], chars=[SQ],
      note="Shares *.sp with SourcePawn and SPICE, which come first."),
    L(615, "jq", "jq", ["*.jq"], line=["#"], escapes=["\\"], strings=[DQ]),
    L(714, "roc", "Roc", ["*.roc"], line=["#"], escapes=["\\"], strings=[TRIPLE_DQ, DQ], chars=[SQ]),
    L(1021, "skill", "SKILL", ["*.il"], line=[";"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ],
      note="Shares *.il with CIL, which comes first."),
    L(1022, "skillpp", "SKILL++", ["*.ils"], line=[";"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),
    L(1023, "literate_haskell", "Literate Haskell", ["*.lhs"],
      line=bird_prose() + ["--"], escapes=["\\"], blocks=[nested("{-", "-}")], strings=[LITERATE_CODE, DQ],
      note="As Literate Idris."),
    L(1024, "unison", "Unison", ["*.u"], checked=False, line=["--"], escapes=["\\"], blocks=[nested("{-", "-}")],
      strings=[DQ], note="Unticked: names ignore letter case, and *.U is also a unit of metaconfig (Perl's Configure)."),
    L(1118, "rmd", "R Markdown", ["*.rmd"], checked=False, blocks=[HTML_BLOCK],
      note="Unticked: a document, as Markdown. Its R chunks count as text."),
    L(1119, "modelica", "Modelica", ["*.mo"], checked=False,
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ],
      note="Unticked: *.mo is far more often a compiled gettext catalogue."),
    L(1223, "linker_script", "Linker Script", ["*.ld", "*.lds", "memory.x"], blocks=[C_BLOCK], strings=[DQ],
      note="Scripts that go through the C preprocessor (*.lds.S) are GNU Assembly."),
    L(1224, "snakemake", "Snakemake", ["Snakefile", "*.smk", "*.snakefile"], **PYTHON_LIKE),
    L(1225, "nextflow", "Nextflow", ["*.nf", "nextflow.config"],
      line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_SQ, TRIPLE_DQ, SQ, DQ]),
    L(1325, "windows_inf", "Windows INF", ["*.inf"], line=[";"], strings=[DQ]),
    L(1326, "rego", "Rego", ["*.rego"], line=["#"], escapes=["\\"], strings=[DQ, BT]),
    L(2114, "codeql", "CodeQL", ["*.ql", "*.qll"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),

    # --- Graphics, CAD and music -----------------------------------------------------------------
    L(2701, "openscad", "OpenSCAD", ["*.scad"], **SLASH_DQ),

    # --- Parsers and grammars ------------------------------------------------------------------------
    L(2801, "peg", "PEG", ["*.peg"], line=["#", "//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ],
      note="# comments (peg/leg) and // comments (Go's pigeon) both count."),
    L(2802, "pegjs", "PEG.js", ["*.pegjs"], **SLASH_DQ_SQ),
    L(2803, "peggy", "Peggy", ["*.peggy"], **SLASH_DQ_SQ),
    L(2804, "tspeg", "tsPEG", ["*.tspeg", "*.jspeg"], **SLASH_DQ_SQ),
    L(2805, "pest", "Pest", ["*.pest"], line=["//"], escapes=["\\"], strings=[DQ, SQ]),

    L(521, "wren", "Wren", ["*.wren"], line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)],
      strings=[TRIPLE_DQ, DQ]),
    L(522, "pike", "Pike", ["*.pike", "*.pmod"], **C_LIKE),
    L(523, "io_lang", "Io", ["*.io"], line=["//", "#"], escapes=["\\"], blocks=[C_BLOCK], strings=[TRIPLE_DQ, DQ]),
    L(524, "red", "Red", ["*.red", "*.reds"], line=[";"], escapes=["^"], strings=[DQ],
      note="{ } strings and comment { } blocks are read as code."),
    L(525, "rebol", "Rebol", ["*.r3", "*.reb", "*.rebol", "*.r"], line=[";"], escapes=["^"], strings=[DQ],
      note="{ } strings and comment { } blocks are read as code."),
    L(526, "hy", "Hy", ["*.hy"], line=[";"], escapes=["\\"], strings=[DQ]),
    L(616, "elvish", "Elvish", ["*.elv"], line=SHELL_HASH, escapes=["\\"], strings=[DQ, SQ]),
    L(617, "xonsh", "Xonsh", ["*.xsh", ".xonshrc"], **PYTHON_LIKE),
    L(618, "tmux", "tmux", [".tmux.conf", "tmux.conf"], line=SHELL_HASH),
    L(715, "hare", "Hare", ["*.ha"], line=["//"], escapes=["\\"], strings=[DQ, BT], chars=[SQ]),
    L(716, "c3", "C3", ["*.c3"], line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK), ("<*", "*>")],
      strings=[DQ, BT], chars=[SQ]),
    L(717, "inko", "Inko", ["*.inko"], line=["#"], escapes=["\\"], strings=[DQ, SQ]),
    L(808, "mlir", "MLIR", ["*.mlir"], line=["//"], escapes=["\\"], strings=[DQ]),
    L(908, "boo", "Boo", ["*.boo"], line=["#", "//"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[TRIPLE_DQ, DQ, SQ]),
    L(909, "qsharp", "Q#", ["*.qs"], line=["//"], escapes=["\\"], strings=[DQ]),
    L(1025, "koka", "Koka", ["*.kk"], line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[DQ],
      chars=[SQ]),
    L(1026, "flix", "Flix", ["*.flix"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ], chars=[SQ]),
    L(1027, "fstar", "F*", ["*.fst", "*.fsti"], line=["//"], escapes=["\\"], blocks=[nested("(*", "*)")],
      strings=[DQ]),
    L(1028, "ats", "ATS", ["*.dats", "*.sats", "*.hats"], line=["//"], escapes=["\\"],
      blocks=[("(*", "*)"), C_BLOCK], strings=[DQ],
      note="//// (the rest of the file is comment) reads as a line comment."),
    L(1029, "curry", "Curry", ["*.curry"], **HASKELL_LIKE),
    L(1030, "dylan", "Dylan", ["*.dylan"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ],
      chars=[SQ]),
    L(1031, "oz", "Oz", ["*.oz"], line=["%"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ, SQ]),
    L(1120, "bqn", "BQN", ["*.bqn"], line=["#"], strings=[DQ], chars=[SQ]),
    # A task's command <<< >>> holds a shell script, whose # lines are text.
    L(1226, "wdl", "WDL", ["*.wdl"], line=["#"], escapes=["\\"], strings=[("<<<", ">>>"), DQ, SQ]),
    L(1227, "earthfile", "Earthfile", ["Earthfile"], line=[c0("#")]),
    L(1327, "kdl", "KDL", ["*.kdl"], line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)], strings=[DQ],
      note="A node commented out with /- counts as code."),
    L(1328, "nickel", "Nickel", ["*.ncl"], line=["#"], escapes=["\\"], strings=[('m%"', '"%'), DQ]),
    L(1329, "sieve", "Sieve", ["*.sieve", "*.siv"], line=["#"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),
    L(1330, "zeek", "Zeek", ["*.zeek", "*.bro"], line=["#"], escapes=["\\"], strings=[DQ]),
    L(1331, "yara", "YARA", ["*.yar", "*.yara"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),
    L(1332, "codeowners", "CODEOWNERS", ["CODEOWNERS"], line=[c0("#")]),
    L(1719, "textile", "Textile", ["*.textile"], checked=False, line=[c0("###. ")],
      note="Only the line of the ###. marker counts as comment."),
    L(1720, "mediawiki", "MediaWiki", ["*.mediawiki", "*.wiki"], checked=False, blocks=[HTML_BLOCK]),
    L(1927, "templ", "Templ", ["*.templ"], line=["//"], escapes=["\\"], blocks=[C_BLOCK, HTML_BLOCK],
      strings=[DQ, BT]),
    L(1928, "marko", "Marko", ["*.marko"], **WEB_COMPONENT),
    L(2027, "tsv", "TSV", ["*.tsv"], checked=False),
    # IRIs in angle brackets hold # and must not open a comment.
    L(2028, "turtle", "Turtle", ["*.ttl"], checked=False, line=["#"], escapes=["\\"],
      strings=[TRIPLE_DQ, TRIPLE_SQ, DQ, SQ, ("<", ">")]),
    L(2029, "ron", "RON", ["*.ron"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ], chars=[SQ]),
    L(2030, "hjson", "Hjson", ["*.hjson"], line=["#", "//"], escapes=["\\"], blocks=[C_BLOCK],
      strings=[TRIPLE_SQ, DQ, SQ]),
    L(2210, "verilog_ams", "Verilog-AMS", ["*.va", "*.vams"], **SLASH_DQ),
    L(2309, "alloy", "Alloy", ["*.als"], line=["//", "--"], blocks=[C_BLOCK], strings=[DQ]),
    L(2419, "ink", "Ink", ["*.ink"], line=["//"], blocks=[C_BLOCK]),
    L(2506, "move", "Move", ["*.move"], line=["//"], escapes=["\\"], blocks=[C_BLOCK], strings=[DQ]),
    L(2612, "slang", "Slang", ["*.slang"], **SLASH_DQ),
    L(2702, "gcode", "G-code", ["*.gcode", "*.gco"], line=[";"], blocks=[("(", ")")]),
    L(2703, "asymptote", "Asymptote", ["*.asy"], **SLASH_DQ_SQ),
    L(2704, "metapost", "MetaPost", ["*.mp"], line=["%"], strings=[DQ]),
    L(2705, "lilypond", "LilyPond", ["*.ly", "*.ily"], line=prefixed("%", "{"), escapes=["\\"],
      blocks=[("%{", "%}")], strings=[DQ], note="A bare % at the end of a line is code."),
    L(2706, "supercollider", "SuperCollider", ["*.scd", "*.sc"], line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)],
      strings=[DQ, SQ]),
    L(2707, "csound", "Csound", ["*.csd", "*.orc", "*.sco"], line=[";", "//"], blocks=[C_BLOCK], strings=[DQ]),
    L(2708, "povray", "POV-Ray SDL", ["*.pov"], line=["//"], escapes=["\\"], blocks=[nested(*C_BLOCK)],
      strings=[DQ]),
    L(2709, "abc", "ABC Notation", ["*.abc"], checked=False, line=["%"],
      note="%% directives count as comment."),
    L(2806, "ebnf", "EBNF", ["*.ebnf"], blocks=[("(*", "*)")], strings=[DQ, SQ]),
    L(2807, "abnf", "ABNF", ["*.abnf"], line=[";"], strings=[DQ]),
    L(2808, "lark", "Lark", ["*.lark"], line=["//"], escapes=["\\"], strings=[DQ]),
]

# Why a group starts unticked, for those whose note does not begin with
# "Unticked:".
UNTICKED_BY_FAMILY = {
    1700: "A document: its lines are prose and markup, not code.",
    2000: "Data, or a file that a tool writes: its lines are not code.",
}
UNTICKED_WHY = {
    "mathematica": "*.nb only: a notebook holds its outputs as well as its code.",
    "godot_resource": "Scenes and resources are data that the Godot editor writes.",
    "abc": "Music notation, a document rather than code.",
}

# When two ticked groups claim the same file name, the group higher in the
# tree wins. Every overlap between two languages' patterns must be listed
# here, winner first; the generator orders the tree (alphabetically
# otherwise) so that each winner comes before the others.
PRECEDENCE: list[tuple[list[str], str]] = [
    (["c_header", "objective_c"],
     "Most .h files are C and C++ headers; an Objective-C header is told by its content."),
    (["objective_c", "matlab", "octave", "mathematica", "mercury", "mumps"],
     "Objective-C has the most .m files (every iOS and macOS project); MATLAB comes next, then the "
     "languages that share its file type."),
    (["apex", "vb6", "tex"],
     "Salesforce projects hold hundreds of Apex classes each; Visual Basic class modules come next; "
     "a LaTeX project has one or two document classes at most."),
    (["vb6", "freebasic", "qbasic"],
     "Most .bas files are Visual Basic modules; FreeBASIC is the more common owner of .bi."),
    (["python", "kconfig"], "kconfig.py is a Python script, not a Kconfig file."),
    (["make", "php", "assembly", "pascal", "bitbake", "sourcepawn"],
     "Makefile.inc is a fragment that makefiles include. Of the other .inc files PHP include files "
     "(Drupal, WordPress, older sites) are the most common; assembly include files next, then Pascal, "
     "BitBake and SourcePawn."),
    (["csharp", "smalltalk"],
     "C# has by far the most .cs files; a Smalltalk change set (Squeak, Pharo) is told by its content."),
    (["php", "gambas"],
     "A .module file is almost always a Drupal module, which is PHP."),
    (["blade", "php"],
     "Blade templates end in .blade.php and must be matched before *.php."),
    (["perl", "prolog"], "Perl has far more .pl files than Prolog."),
    (["perl", "raku"], "Perl's tests are the most common .t files; Raku's follow."),
    (["r_lang", "rebol"], "R has far more .r files than Rebol 2 scripts."),
    (["scala", "supercollider"], "Scala worksheets and scripts outnumber SuperCollider class files in .sc."),
    (["sql", "plsql", "tsql"], "Plain SQL is the most common .sql; Oracle and SQL Server scripts follow."),
    (["gas", "hlasm"], "GNU assembly has far more .s files than z/OS assembler."),
    (["assembly", "hlasm"], "NASM and MASM have far more .asm files than z/OS assembler."),
    (["qmake", "prolog"], "Every Qt project has a .pro file; Prolog rarely uses .pro."),
    (["go", "modula2", "ampl"],
     "go.mod belongs to Go; of the two that use .mod, Modula-2 comes first."),
    (["verilog", "coq", "vlang"], "Verilog has far more .v files than Coq or V."),
    (["glsl", "vlang"], ".vsh is more often a vertex shader than a V script."),
    (["make", "glsl"], "Makefile.frag is a makefile fragment (every PHP extension has one), not a shader."),
    (["actionscript", "angelscript"], "ActionScript has far more .as files than AngelScript."),
    (["fsharp", "forth"], "F# has far more .fs files than Forth."),
    (["erlang", "xml"], "rebar.config is Erlang, not XML."),
    (["opencl", "common_lisp"],
     "Common Lisp code mostly uses .lisp, OpenCL kernels mostly .cl."),
    (["puppet", "pascal"], "Puppet manifests outnumber Free Pascal units named .pp."),
    (["go_template", "smarty"], "Helm charts made Go templates the most common .tpl."),
    (["jsonc", "json"], "tsconfig.json and the like allow comments and must be matched before *.json."),
    (["maven", "ant", "xml"], "pom.xml and build.xml must be matched before *.xml."),
    (["sourcepawn", "spice", "sparforte"], "SourceMod plugins are the most common .sp files."),
    (["windows_def", "modula2"], "Module-definition files of Windows DLLs are the more common .def files."),
    (["d_lang", "dtrace", "make"],
     "D has far more .d files than DTrace scripts; the dependency files that compilers write for make "
     "and ninja come last, as their content tells them apart."),
    (["qmake", "prolog", "proguard"], "ProGuard rules come after Qt projects and Prolog in .pro."),
    (["scheme", "saltstack"], "*.sls was Scheme's first; SaltStack states follow."),
    (["typescript", "qt_linguist"], "TypeScript has far more .ts files than Qt translations."),
    (["rexx", "oracle_reports"], "REXX has more .rex files than Oracle Reports."),
    (["eiffel", "e_hvl"], "Eiffel keeps .e; Specman e follows."),
    (["meson", "make", "nant"], "meson.build is Meson's and Makefile.build (Kbuild) a makefile, not NAnt scripts."),
    (["make", "gherkin"], "Makefile.feature (Kbuild) is a makefile."),
    (["make", "umka"], "Makefile.um (the kernel's User Mode Linux) is a makefile."),
    (["linker_script", "logos"], "memory.x is the linker script of embedded Rust and C projects."),
    (["cil", "skill"], ".NET's intermediate language has more .il files than SKILL."),
    (["nextflow", "xml"], "nextflow.config is a Nextflow file, not XML."),
    (["cmake", "meson", "pip_requirements", "rst", "text"],
     "CMakeLists.txt, meson_options.txt, requirements.txt and *.rst.txt are more than text."),
]


# Interpreters whose "#!" line names the language of a script without an
# extension. Each becomes a "#!name" file type of the group, ticked with it.
# A line's program matches by its name, else without its version suffix
# (python3.11 and python3 take "#!python"), so versions need no entry.
INTERPRETERS = {
    "shell": ["sh", "bash", "dash", "ash", "busybox"],
    "zsh": ["zsh"],
    "ksh": ["ksh", "mksh", "pdksh"],
    "csh": ["csh", "tcsh"],
    "fish": ["fish"],
    "python": ["python", "pypy", "pypy3"],
    "perl": ["perl"],
    "raku": ["raku", "perl6", "rakudo"],
    "ruby": ["ruby", "jruby", "truffleruby"],
    "php": ["php"],
    "javascript": ["node", "nodejs", "bun", "qjs", "rhino"],
    "typescript": ["ts-node", "tsx", "deno"],
    "coffeescript": ["coffee"],
    "lua": ["lua", "luajit"],
    "luau": ["luau"],
    "moonscript": ["moon"],
    "fennel": ["fennel"],
    "tcl": ["tclsh", "wish", "expect", "jimsh"],
    "awk": ["awk", "gawk", "mawk", "nawk", "busybox-awk"],
    "sed": ["sed"],
    "r_lang": ["Rscript", "r"],
    "julia": ["julia"],
    "octave": ["octave", "octave-cli"],
    "powershell": ["pwsh", "powershell"],
    "groovy": ["groovy"],
    "scala": ["scala", "scala-cli", "amm"],
    "kotlin": ["kotlin", "kscript"],
    "clojure": ["clojure", "clj", "bb"],
    "elixir": ["elixir"],
    "erlang": ["escript"],
    "crystal": ["crystal"],
    "dart": ["dart"],
    "swift": ["swift"],
    "haskell": ["runhaskell", "runghc", "stack"],
    "ocaml": ["ocaml", "utop"],
    "racket": ["racket"],
    "scheme": ["guile", "csi", "chibi-scheme", "gosh"],
    "common_lisp": ["sbcl", "clisp", "ecl"],
    "emacs_lisp": ["emacs"],
    "gnuplot": ["gnuplot"],
    "pike": ["pike"],
    "io_lang": ["io"],
    "hy": ["hy"],
    "elvish": ["elvish"],
    "xonsh": ["xonsh"],
    "nushell": ["nu"],
    "janet": ["janet"],
    "jq": ["jq"],
    "make": ["make", "gmake"],
    "nim": ["nim"],
    "rexx": ["rexx", "regina"],
    "applescript": ["osascript"],
    "wren": ["wren_cli"],
    "snakemake": ["snakemake"],
    "vim": ["vim"],
    "m4": ["m4"],
    "livescript": ["lsc"],
    "rebol": ["rebol", "rebol3"],
    "red": ["red"],
}

for _lang in LANGUAGES:
    _lang.interpreters = INTERPRETERS.get(_lang.slug, [])


# Content checks. When several ticked groups accept a file's name (a shared
# pattern, above), the file's first 4 KiB choose among them: each group
# scores the weights of its signs found there (each sign once), and the
# highest score above zero wins; on a tie, or when none scores, the group
# higher in the tree keeps the file as before. Signs are distinctive
# constructs only: a sign that the other languages of the name also write
# would move their files.
# Words that also begin lines of prose in comments weigh little.
PASCAL_CHECKS = [starts("unit", 2, True, True), starts("program", 2, True, True), starts("uses", 1, True, True),
                 whole_line("interface", 3, True), whole_line("implementation", 3, True),
                 whole_line("end.", 4, True), starts("procedure", 2, True, True), starts("{$mode", 4, nocase=True),
                 starts("{$", 3), whole_line("begin", 1, True)]
# Prose in comments ends in ")." and starts with "%" too often to count.
PROLOG_CHECKS = [starts(":-", 4), ends(":-", 3), has(" :- ", 2)]
SOURCEPAWN_CHECKS = [has("#include <sourcemod>", 5), has("public Plugin myinfo", 5), starts("#pragma semicolon", 4),
                     starts("#pragma newdecls", 4), starts("methodmap", 4, True), starts("stock", 3, True),
                     starts("native", 3, True), starts("forward", 3, True), has("_included", 3)]
CONTENT_CHECKS = {
    # *.h: a C or C++ header unless Objective-C's own constructs outweigh these.
    "c_header": [starts("#include", 3), starts("#ifndef", 3), starts("#pragma once", 3), starts("#define", 1),
                 starts('extern "C"', 3), starts("typedef", 1, True), starts("namespace", 3, True),
                 starts("template", 3, True), starts("class", 2, True)],
    # *.m
    "objective_c": [starts("#import", 4), starts("#include", 3), starts("@interface", 4, True),
                    starts("@implementation", 4, True),
                    starts("@protocol", 3, True), starts("@property", 3, True), starts("@end", 2, True),
                    starts("@synthesize", 3, True), has("NSString", 2, True)],
    "matlab": [starts("function", 3, True), starts("%", 2), starts("classdef", 4, True), whole_line("end", 1),
               has("disp(", 2), has("zeros(", 2), has("fprintf(", 1)],
    "octave": [starts("#", 1), has("endfunction", 4, True), has("endif", 3, True), has("endwhile", 3, True),
               has("endfor", 3, True), whole_line("1;", 2), starts("function", 3, True), starts("%", 2)],
    # "(* " with its blank: C writes (*env)->f at the start of a line.
    "mathematica": [starts("(* ", 3), ends("*)", 2), has(":=", 2), starts("BeginPackage[", 4), starts("Begin[\"", 3),
                    has("Module[{", 3), has("_]", 2)],
    "mercury": [starts(":- module", 5), starts(":- interface", 4), starts(":- implementation", 4),
                starts(":- import_module", 4), starts(":- pred", 4), starts(":- func", 4), starts(":- mode", 3)],
    "mumps": [whole_line("QUIT", 3, True), whole_line("Q", 3), starts("WRITE ", 2), starts("SET ", 2), has("$$", 1)],
    # *.pl, *.t
    "perl": [starts("use strict", 4), starts("use warnings", 4), starts("my", 3, True), starts("sub", 3, True),
             starts("package", 2, True), starts("use", 2, True), has("$_", 1), starts("=head1", 2),
             has("use Test::More", 4), has("done_testing", 4, True), has("perl", 4, True, True), has("=~", 3),
             starts("our", 2, True)],
    "prolog": PROLOG_CHECKS,
    "raku": [starts("use v6", 5), has("done-testing", 5, True), starts("use Test;", 3), has("is-deeply", 4, True),
             starts("unit module", 4), starts("say", 2, True), has("=begin pod", 3)],
    # *.pro
    "qmake": [starts("TEMPLATE", 4, True), starts("SOURCES", 3, True), starts("HEADERS", 3, True),
              starts("CONFIG", 3, True), starts("QT", 3, True), starts("TARGET", 2, True), has(" += ", 2),
              has("$$", 2)],
    "proguard": [starts("-keep", 4), starts("-dontwarn", 4), starts("-dontobfuscate", 3),
                 starts("-assumenosideeffects", 3), starts("-printmapping", 2), starts("-optimizations", 3)],
    # *.pp, *.inc
    "puppet": [starts("class", 2, True), starts("define", 3, True), starts("node", 3, True), has("=> ", 2),
               has("ensure", 3, True), has("$::", 2)],
    "pascal": PASCAL_CHECKS,
    # *.cls
    "apex": [has("public class", 3, nocase=True), has("with sharing", 4, nocase=True), has("@isTest", 4, nocase=True),
             has("global class", 3, nocase=True), has("System.debug", 3, nocase=True)],
    "vb6": [starts("VERSION 1.0 CLASS", 5), starts("Attribute VB_", 4, nocase=True), has("MultiUse = ", 3),
            starts("Option Explicit", 3, nocase=True), starts("Private Sub", 3, nocase=True),
            starts("Public Sub", 3, nocase=True), starts("End Sub", 2, nocase=True), starts("'", 1)],
    "tex": [starts("\\NeedsTeXFormat", 5), starts("\\ProvidesClass", 5), starts("\\LoadClass", 4),
            starts("\\DeclareOption", 4), starts("\\RequirePackage", 3), starts("%", 1)],
    # *.e
    "eiffel": [starts("feature", 4, True), starts("deferred class", 4, True), starts("inherit", 3, True),
               starts("class", 2, True), starts("note", 2, True), starts("create", 2, True)],
    "e_hvl": [whole_line("<'", 5), whole_line("'>", 5), starts("extend", 2, True), starts("unit", 2, True),
              starts("struct", 2, True), has("keep", 3, True), has("is also", 3, True)],
    # *.cl
    "opencl": [has("__kernel", 5, True), has("kernel void", 4, True), has("__global", 4, True),
               has("get_global_id", 4, True), starts("#pragma OPENCL", 5)],
    "common_lisp": [starts("(defun ", 4), starts("(defpackage", 5), starts("(in-package", 5), starts("(defmacro", 4),
                    starts("(defvar", 3), starts("(defparameter", 3), starts("(defclass", 3), starts("(defmethod", 3),
                    starts(";;", 2)],
    # *.ts
    "qt_linguist": [starts("<TS", 5, True), has("<!DOCTYPE TS>", 5), starts("<context>", 4), starts("<message", 3)],
    # *.inc
    "php": [has("<?php", 5), has("$this->", 3)],
    "assembly": [starts("%macro", 4), starts("%define", 4), starts("%include", 3), has("proc", 3, True, True),
                 has("endm", 3, True, True), has("equ", 3, True, True), starts(".model", 3, nocase=True),
                 starts(";", 2)],
    "bitbake": [starts("SRC_URI", 4, True), has("${PN}", 3), starts("inherit", 3, True), starts("DEPENDS", 3, True),
                starts("RDEPENDS", 3), has("do_install", 3, True), starts("PACKAGECONFIG", 3), starts("LICENSE", 2, True)],
    "sourcepawn": SOURCEPAWN_CHECKS,
    # *.fs
    "fsharp": [starts("let", 3, True), starts("module", 3, True), starts("open", 3, True), starts("namespace", 3, True),
               has("|>", 3)],
    "forth": [starts(": ", 3), ends(" ;", 2), starts("\\ ", 3), has(" -- ", 2), has("dup", 2, True, True),
              has("swap", 2, True, True), starts("variable", 2, True, True)],
    # *.d
    "d_lang": [starts("module", 4, True), starts("import std.", 5), starts("import core.", 4), starts("import", 2, True),
               has("void main(", 3), has("writeln(", 3), has("@safe", 3, True), has("unittest", 3, True),
               has("immutable", 2, True), has("/+", 2)],
    "dtrace": [starts("#pragma D", 5), has(":::", 3), has("::entry", 4), has("::return", 4), has("syscall::", 4),
               starts("provider", 4, True), has("self->", 3), has("dtrace", 4, True, True)],
    # A compiler's dependency file, and make's own functions and conditionals
    # (C macros end their lines in a backslash and shell scripts write $( too).
    "make": [has(".o:", 4), has(".o :", 3), ends(".h \\", 2), has("$(shell", 3), has("$(patsubst", 3),
             has("$(MAKE)", 3), starts("ifeq (", 3), starts("ifneq (", 3), starts(".PHONY", 3)],
    # *.bas, *.bi
    "freebasic": [has("#include once", 4, nocase=True), starts("#include", 3, nocase=True), has(".bi\"", 3, nocase=True),
                  starts("#define", 2), starts("#lang", 4), has("Dim As", 3, True, True)],
    "qbasic": [starts("DECLARE SUB", 3), has("SCREEN", 3, True, True), whole_line("CLS", 3, True),
               starts("PRINT", 2, True, True), starts("DEFINT", 3, True, True), starts("LOCATE", 3, True, True),
               has("GOSUB", 2, True, True), has("$INCLUDE", 2, nocase=True)],
    # *.def, *.mod
    "windows_def": [starts("LIBRARY", 3, True), whole_line("EXPORTS", 4), starts("DESCRIPTION", 2, True),
                    starts("HEAPSIZE", 2, True)],
    "modula2": [starts("DEFINITION MODULE", 5), starts("IMPLEMENTATION MODULE", 5), starts("MODULE", 4, True),
                starts("FROM", 2, True), starts("PROCEDURE", 3, True), starts("(*", 1)],
    "go": [starts("module", 3, True), starts("go 1.", 4), starts("require (", 4)],
    "ampl": [starts("param", 3, True), starts("set", 3, True), starts("var", 2, True), starts("subject to", 5),
             starts("minimize", 4, True), starts("maximize", 4, True), starts("s.t.", 4)],
    # *.sls
    "scheme": [starts("(library", 4), starts("(define", 4), starts("(import", 3), starts("#!r6rs", 5)],
    "saltstack": [ends(":", 2), has("- name:", 3), has("pkg.installed", 4), has("file.managed", 4),
                  has("service.running", 4), has("{%", 3), has("{{", 2)],
    # *.rex
    "rexx": [has("say", 3, True, True), has("parse", 3, True, True), whole_line("exit", 2, True),
             has("signal on", 3, nocase=True), starts("call", 2, True, True)],
    "oracle_reports": [has("srw.", 5, nocase=True), has("return boolean is", 4, nocase=True),
                       starts("function", 2, True, True), whole_line("begin", 1, True)],
    # *.il
    "cil": [starts(".assembly", 5), starts(".method", 4), starts(".class", 4), starts(".maxstack", 4), has("ldarg", 3),
            has("IL_", 3)],
    "skill": [starts("procedure(", 5), has("let((", 4), starts(";", 2), has("foreach(", 3)],
    # *.sp (SourcePawn as for *.inc)
    "spice": [starts(".subckt", 4, nocase=True), starts(".ends", 4, nocase=True), starts(".model", 3, nocase=True),
              starts(".tran", 3, nocase=True), starts(".ac", 3, True, True), starts(".dc", 3, True, True),
              whole_line(".end", 3, True), starts("*", 2), starts(".include", 2, nocase=True), starts(".param", 3, nocase=True)],
    "sparforte": [has("put_line(", 3, nocase=True), has(":=", 2), starts("--", 2), has("pragma annotate", 4, nocase=True),
                  starts("procedure", 3, True, True), has("#!/usr/local/bin/spar", 5)],
    # *.v
    "verilog": [starts("module", 3, True), has("endmodule", 5, True), starts("input", 2, True), starts("output", 2, True),
                starts("wire", 2, True), has("always @", 4), starts("assign", 2, True), starts("`timescale", 4)],
    "coq": [starts("Require Import", 5), starts("Theorem", 4, True), starts("Lemma", 4, True), whole_line("Proof.", 4),
            whole_line("Qed.", 5), starts("Definition", 3, True), starts("Inductive", 3, True), starts("Fixpoint", 3, True)],
    "vlang": [starts("fn", 4, True), starts("module main", 5), starts("pub fn", 4), has("println(", 3), has(":=", 2)],
    # *.tpl
    "go_template": [has("{{-", 4), has(".Values.", 5), has("{{ define", 4), has("{{ end }}", 3), has("{{", 2)],
    "smarty": [has("{$", 4), has("{if ", 3), has("{/if}", 4), has("{foreach", 4), has("{include file=", 4), has("{*", 3)],
    # *.s, *.asm
    "gas": [starts(".text", 2, True), starts(".globl", 3, True), starts(".section", 2, True), starts("#include", 2),
            starts(".macro", 2, True), has("ENTRY(", 2), starts(".align", 1, True)],
    # Motorola's RMODE (rounding mode) is no sign: only the operands z/OS gives it.
    "hlasm": [has("CSECT", 5, True), has("DSECT", 4, True), has("LTORG", 4, True), has("AMODE 31", 4),
              has("RMODE ANY", 4), has("BALR", 4, True), has("(14,12)", 4), has("USING *,", 4)],
    # *.r
    "r_lang": [has("<-", 3), has("library(", 3), has("function(", 2)],
    "rebol": [starts("REBOL [", 5, nocase=True)],
    # *.sc
    "scala": [starts("object", 3, True), starts("import scala.", 5), starts("def", 2, True), starts("val", 2, True)],
    "supercollider": [has("SynthDef(", 5), has(".ar(", 4), has(".kr(", 4), has("Server.", 3)],
    # *.cs: C# unless it is a Smalltalk change set, chunks of code ended by "!".
    "csharp": [starts("using", 3, True), starts("namespace", 3, True), starts("#region", 3), starts("///", 2),
               starts("public", 2, True), starts("private", 2, True), starts("internal", 2, True)],
    # Only signs at a line's start, found by a search for ' and !: every C# file is read for them.
    "smalltalk": [starts("'From ", 4), starts("!", 2), whole_line("! !", 3)],
    # *.sql
    # PostgreSQL writes CREATE OR REPLACE PROCEDURE and %ROWTYPE too.
    "plsql": [starts("CREATE OR REPLACE PACKAGE", 5, nocase=True), whole_line("/", 3), has("DBMS_OUTPUT", 4, nocase=True)],
    "tsql": [whole_line("GO", 4, True), has("[dbo].", 4, nocase=True), starts("SET NOCOUNT ON", 4, nocase=True),
             has("@@ROWCOUNT", 3, nocase=True), has("NVARCHAR(", 2, nocase=True)],
}
for _lang in LANGUAGES:
    _lang.checks = CONTENT_CHECKS.get(_lang.slug, [])
