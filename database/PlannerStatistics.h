#pragma once

class TAdoConnection;

// Keeps the file database's planner statistics (sqlite_stat1) current, as SQLite advises for a
// long-lived database: a bounded "PRAGMA optimize" that analyses only the tables whose statistics
// are missing or out of date. Without them a large collection is read in the wrong join order
// (one artist initial or a refresh of the music library takes ten times as long). Run it when the
// collection is closed and after a job that added many rows. The server engines keep their own
// statistics: nothing happens there. A failure is logged, never raised: it costs speed only.
void KeepPlannerStatistics(TAdoConnection &Connection) noexcept;
