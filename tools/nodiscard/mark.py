#!/usr/bin/env python3
"""Marks the failure results of the code [[nodiscard]].

A failure result is a function that reports an error code through an `int& err` (or `int* err`,
`int& error`) parameter and answers bool (true on failure) or a pointer (null on failure). Every
such declaration under the given folders gets `[[nodiscard]]` in front, so that a caller who drops
the answer does not compile (the build turns unused-result into an error).

Marked: declarations and in-class definitions in headers; in source files only the functions of
their own (not `Class::member` definitions, not definitions of what a header already declares).
Run again at any time: what is marked stays as it is.

    tools/nodiscard/mark.py [--check] [folder...]      (default: the library's folders)

--check changes nothing, lists what is not yet marked and exits 1 if anything is.
"""
import os
import re
import sys

ERR_PARAM = re.compile(r'\bint\s*[&*]\s*(?:err|error)\s*(?=[,)=])')
IDENT_BEFORE = re.compile(r'([A-Za-z_~][A-Za-z_0-9]*)\s*$')
TEMPLATE_HEAD = re.compile(r'^template\s*<')
NOT_A_NAME = {'bool', 'int', 'void', 'char', 'if', 'while', 'for', 'switch', 'return', 'sizeof',
              'decltype', 'function', 'operator', 'auto'}
ATTRIBUTE = '[[nodiscard]] '
DEFAULT_FOLDERS = ['src/MiddleLayer', 'src/platform', 'src/install', 'src/etlink']

# Failure results without an error code parameter, named by hand: header -> function names.
NAMED = {
    'src/platform/IniFile.h': ['load'],
    'src/platform/InstallRoot.h': ['readRegularFile', 'makeDirectories', 'makePrivateDirectories'],
    'src/MiddleLayer/db/TovoKernel.h': ['writeKernel', 'initKernel', 'updateKernel', 'setKernelRole',
                                        'setKernelIdentity', 'updateUserChecksums', 'verifyUserTables'],
    'src/MiddleLayer/db/TovoKernelConnection.h': ['takeReservedId'],
    'src/MiddleLayer/db/TovoClientSession.h': ['getLock'],
    'src/MiddleLayer/db/TovoCoreIni.h': ['connectionText', 'writeWhole'],
    'src/MiddleLayer/db/TovoLocalServer.h': ['waitUntilAnswering', 'makePrivate', 'dropOpenAccounts'],
    'src/MiddleLayer/db/TovoPassword.h': ['tovoHashPassword', 'tovoVerifyPassword'],
    'src/MiddleLayer/db/TovoRecordControl.h': ['handOverFreshList'],
    'src/MiddleLayer/db/TovoRecordText.h': ['parseRecordId'],
    'src/MiddleLayer/db/TovoResultSet.h': ['dumpToFile', 'moveTo'],
    'src/MiddleLayer/db/TovoTransaction.h': ['addBeforeCommit'],
    'src/MiddleLayer/db/TovoLineWriter.h': ['writeLine'],
    'src/MiddleLayer/db/TovoExportFile.h': ['write', 'commit'],
    'src/MiddleLayer/db/TovoUserSessionControl.h': ['createInitialUser', 'calcUserChecksum', 'verifyIntegrity'],
    'src/MiddleLayer/db/TovoUsrClsSessionControl.h': ['calcClassChecksum', 'verifyIntegrity'],
    'src/MiddleLayer/competition/TovoCompetitorSessionControl.h': ['decodeDrawingGroups', 'encodeDrawingGroups'],
    'src/MiddleLayer/competition/TovoDrawingProcessControl.h': ['initialiseCompetitorsForVisual',
                                                                'getCompetitorDrawRecsMajorData',
                                                                'sortGroupForVisual'],
    'src/MiddleLayer/files/ET_ServerContext.h': ['openCompetition'],
    'src/MiddleLayer/files/TovoAdminProcessControl.h': ['ImportPersons_RUN'],
    'src/MiddleLayer/files/TovoETSessionControl.h': ['init_ET_Server', 'process_ET_Server', 'readDIDs',
                                                     'INTERFACE_LOCK', 'INTERFACE_UNLOCK', 'takeDistanceChoice'],
    'src/MiddleLayer/files/TovoExportStream.h': ['writeTag'],
    'src/MiddleLayer/files/TovoGlobRepProcessControl.h': ['readSelection', 'reportBatch', 'initReport'],
    'src/MiddleLayer/files/TovoGlobRepSelections.h': ['readSelection', 'reportBatch', 'setupReportName',
                                                      'readSelList'],
    'src/MiddleLayer/files/TovoImportStream.h': ['open', 'rewind', 'finish', 'fill'],
    'src/MiddleLayer/files/TovoPersonImport.h': ['run', 'readLine'],
    'src/MiddleLayer/files/TovoReportProcessControl.h': ['run', 'initReport'],
    'src/MiddleLayer/files/TovoTemplateScanner.h': ['readTemplate', 'createOutput', 'createReport',
                                                    'finishReport', 'report'],
}

# Left unmarked on purpose: header -> pattern of names, with the reason.
# The statement text builders carry their failure in the buffer: a piece that did not fit
# leaves a marker there that makes every executor refuse the statement, so a caller may build
# a whole statement and look only at the executor's answer.
UNMARKED = {
    'src/MiddleLayer/db/SqlEngine.h': re.compile(r'^sql(Add|And|Start|Set|Build)'),
    'src/MiddleLayer/masterdata/TovoPersonSessionControl.cpp': re.compile(r'^andJoin$'),
}


def mask(text):
    """The text with comments, string and character literals and preprocessor lines blanked,
    every offset kept."""
    out = list(text)
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == '#':
            j = i
            while j < n and text[j] != '\n':
                if text[j] == '\\' and j + 1 < n and text[j + 1] == '\n':
                    j += 1
                j += 1
            for k in range(i, j):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
            continue
        if c == '\n':
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = ' '
            i = j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
            continue
        if c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(')' + m.group(1) + '"', i)
                j = n if end < 0 else end + len(m.group(1)) + 2
                for k in range(i, j):
                    if out[k] != '\n':
                        out[k] = ' '
                i = j
                continue
        if c in '"\'':
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            for k in range(i + 1, j - 1):
                out[k] = ' '
            i = j
            continue
        i += 1
    return ''.join(out)


def open_paren(m, pos):
    """The offset of the '(' that opens the parameter list holding pos, or -1."""
    depth = 0
    while pos >= 0:
        c = m[pos]
        if c == ')':
            depth += 1
        elif c == '(':
            if depth == 0:
                return pos
            depth -= 1
        elif c in ';{}' and depth == 0:
            return -1
        pos -= 1
    return -1


def declaration_start(m, pos):
    """The offset after the token that ends whatever comes before the declaration at pos."""
    while pos > 0:
        c = m[pos - 1]
        if c in ';{}':
            return pos
        if c == ':' and not (pos >= 2 and m[pos - 2] == ':') and m[pos] != ':':
            return pos
        pos -= 1
    return 0


def skip_template_head(m, pos, end):
    """Past `template <...>` heads starting at pos (whitespace skipped)."""
    while True:
        while pos < end and m[pos].isspace():
            pos += 1
        if not TEMPLATE_HEAD.match(m[pos:end]):
            return pos
        pos = m.index('<', pos)
        depth = 0
        while pos < end:
            if m[pos] == '<':
                depth += 1
            elif m[pos] == '>':
                depth -= 1
                if depth == 0:
                    pos += 1
                    break
            pos += 1


def parameter_lists(m, names):
    """The offset of the '(' of every parameter list that holds an error code, and of every
    call or declaration of one of the names."""
    for hit in ERR_PARAM.finditer(m):
        yield open_paren(m, hit.start() - 1)
    for name in names:
        for hit in re.finditer(r'\b' + re.escape(name) + r'\s*\(', m):
            yield hit.end() - 1


def candidates(text, names=()):
    """(insert offset, name, head, qualified, line) of every failure-result declaration of the
    text."""
    m = mask(text)
    seen = set()
    for paren in parameter_lists(m, names):
        if paren < 0:
            continue
        name_match = IDENT_BEFORE.search(m[:paren])
        if not name_match or name_match.group(1) in NOT_A_NAME:
            continue
        name_start = name_match.start(1)
        before = m[:name_start].rstrip()
        qualified = before.endswith('::')
        start = declaration_start(m, name_start)
        if start in seen:
            continue
        seen.add(start)
        at = skip_template_head(m, start, name_start)
        head = ' '.join(m[at:name_start].split())
        if not head or '=' in head or '(' in head or 'return' in head.split():
            continue
        line = text.count('\n', 0, name_start) + 1
        yield at, name_match.group(1), head, qualified, line


def failure_result(head):
    words = head.replace('*', ' * ').replace('&', ' & ').split()
    if not words:
        return False
    if words[-1] == '*':
        return True
    return words[-1] == "bool" or head.startswith(("std::unique_ptr<", "static std::unique_ptr<"))


def mark_file(path, header_names, check, report):
    with open(path, encoding='latin-1') as f:
        text = f.read()
    is_header = path.endswith('.h')
    named = NAMED.get(path, [])
    unmarked = UNMARKED.get(path)
    inserts = []
    for at, name, head, qualified, line in candidates(text, named):
        if not failure_result(head.replace('[[nodiscard]]', '')):
            continue
        if is_header and not qualified:
            header_names.add(name)
        elif name in header_names:
            continue
        if '[[nodiscard]]' in head or qualified or (unmarked and unmarked.match(name)):
            continue
        inserts.append(at)
        report.append(f'{path}:{line}: {name}')
    if inserts and not check:
        for at in sorted(inserts, reverse=True):
            text = text[:at] + ATTRIBUTE + text[at:]
        with open(path, 'w', encoding='latin-1', newline='') as f:
            f.write(text)
    return len(inserts)


def main(argv):
    check = '--check' in argv
    folders = [a for a in argv if not a.startswith('--')] or DEFAULT_FOLDERS
    files = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            files += [os.path.normpath(os.path.join(root, n)) for n in names
                      if n.endswith(('.h', '.cpp'))]
    files.sort(key=lambda p: (not p.endswith('.h'), p))   # headers first: their names are known
    header_names, report = set(), []
    total = sum(mark_file(p, header_names, check, report) for p in files)
    for line in report:
        print(line)
    print(f'{"unmarked" if check else "marked"}: {total}', file=sys.stderr)
    return 1 if check and total else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
