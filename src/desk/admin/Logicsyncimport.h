#pragma once
// The import of a transfer file from another node, as the node page's import button starts
// it: the import dialog obtains the file (a download or the user's choice), shows its
// progress while the library imports it, and reports the outcome. This is the one road to
// it, LogicDefaultInteraction::importSyncFile unless a caller puts another in its place.
#include <functional>

class LogicDefaultInteraction;

// True when the import failed or did not take place.
using LogicSyncImport = std::function<bool(LogicDefaultInteraction& page)>;

// The import as it runs now; a caller may put another in its place.
LogicSyncImport& logicSyncImport();
