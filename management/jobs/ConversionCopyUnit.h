#pragma once

// The copy of a converted database's tables into the collection. Every row gets a key of the
// collection, so a table is copied after those it refers to, with its references taken to their new
// keys; countries, styles, genres, libraries, volumes, labels and artists are found or merged by
// name instead of copied.

#include <QString>

#include <functional>

class TAdoConnection;
class TDatabaseManagementDataModule;

// Copies Source into Target through Module's find-or-add routines, inside the caller's transaction.
// Report hears the progress; SourceTableRead hears of each large table of the items once the copy
// is done with it. Raises what the database raises.
void CopyConversionSource(TDatabaseManagementDataModule &Module, TAdoConnection &Target, TAdoConnection &Source,
                          const std::function<void(const QString &Text, int Position, int Max)> &Report,
                          const std::function<void(const QString &Table)> &SourceTableRead);
