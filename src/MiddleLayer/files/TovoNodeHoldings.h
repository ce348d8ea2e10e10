#pragma once
// What the central office holds of each node it serves, told to the nodes in its transfer
// files: the node's highest record ID of the season (in any table keyed by record IDs) and the
// provisional numbers of the node's range that persons there hold (deactivated and merged ones
// too) which the node's rink made (their record IDs tell it: another rink's row can never
// spend a node's numbers); and the federation's home country. A rink installed anew and filled from such a file so
// never gives out a record ID or a provisional number that its node gave out before (those rows
// live on at the central office), and a new installation learns its home country.
//
// They travel as further fields of the GLOBALDATA line, after its content word; a reader
// without them reads the content word alone and passes them over:
//   "NODE <node number> <highest record ID> [<runs of provisional numbers>]"
//        the runs as TovoNumberRanges writes them ("90000-90012 90015"); a node's runs may go on
//        in further NODE fields of the same node, each field at most FIELD_MAX bytes
//   "HOME <country code>"
// A field of another kind is passed over; so is a NODE field of another node.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class TovoSessionControl;

class TovoNodeHoldings {
public:
    // The longest field written (the reader takes up to 1023 bytes a field).
    static constexpr size_t FIELD_MAX = 1000;

    // ---- the central office ----
    // The fields for its transfer file: those of the node of the target rink, or of every node
    // that serves a rink (target null or empty), and the home country when it has one. True on
    // failure (err; a refused select).
    [[nodiscard]] static bool fields(TovoSessionControl* owner, const char* target, std::vector<std::string>& out,
                                     int& err);

    // ---- an installation that takes the central office's file ----
    // The fields of the GLOBALDATA line (the content word first) taken over: the record-ID
    // sequence raised above the node's highest ID at the central office, the provisional
    // numbers it holds added to those this installation gives out no more (configuration
    // TOVO_SPENT_ZZ_KEY), the home country named (configuration "HomeCountry"). Each change is
    // logged into the library log and importLog (when given). What cannot be taken over is
    // logged and passed over: the file's data are not the worse for it.
    static void takeOver(TovoSessionControl* owner, const std::vector<std::string>& fields, FILE* importLog);
};
