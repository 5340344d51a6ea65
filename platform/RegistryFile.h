#pragma once

#include "platform/Registry.h"

// The ".reg" text format of the registry editor, written and read in-process.
//
// Export: the first line "Windows Registry Editor Version 5.00", a blank line, then for the key
// and every key below it (depth first, subkeys in registry order) "[<root name>\<path>]", its
// values in registry order and a blank line; lines end with CR LF. Values:
//   "name"="text"            REG_SZ without CR, LF or NUL ("\" and the double quote escaped)
//   "name"=hex(1):...        REG_SZ that holds CR, LF or NUL
//   "name"=dword:0000000a    REG_DWORD, eight lower-case hex digits
//   "name"=hex:01,02         REG_BINARY
//   "name"=hex(2):...        REG_EXPAND_SZ, REG_MULTI_SZ as hex(7), any other type as hex(<type>),
//                            the bytes as Windows stores them (UTF-16LE with terminating zeros)
// "@" stands for the empty (default) value name. Hex lists are lower-case, separated by ",", and
// wrapped like the registry editor does: once a line has reached 76 characters and bytes remain,
// it ends in "\" and the next begins with two blanks.
namespace LumoraRegistry {

// One value entry as above, without the line end.
QString FormatRegValue(const QString &Name, const TRegValue &Value);

// The whole export of Key (absolute, "\"-separated) and its subtree; empty when Key is absent.
QString ExportRegistryBranch(HKEY Root, const QString &Key);

// Writes the export as UTF-16LE with a byte-order mark, as the registry editor does.
bool ExportRegistryBranchToFile(HKEY Root, const QString &Key, const QString &FileName);

// Imports a ".reg" text ("Windows Registry Editor Version 5.00" or "REGEDIT4"): creates the keys,
// writes the values, deletes keys written "[-...]" and values written "name"=-. Goes on after a
// line it cannot use and then answers false with the first problem in Error.
bool ImportRegistryText(const QString &Text, QString *Error = nullptr);

// Reads the file as UTF-16 (with its byte-order mark), UTF-8, or Windows-1252, then imports it.
bool ImportRegistryFile(const QString &FileName, QString *Error = nullptr);

} // namespace LumoraRegistry
