#include "db/TovoNodeSeasonChange.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoHelpers.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"

#include <memory>

bool TovoNodeSeasonChange::carryInto(TovoClientSession* session, TovoConfig* config, int season, Carried& carried,
                                     int& err)
{
    err = 0;
    carried = Carried();
    TovoNodeSessionControl nodes(nullptr);
    TovoRegisteredNodeSessionControl registrations(nullptr);
    tovoAttach(nodes, session, config);
    tovoAttach(registrations, session, config);
    return recordRunInTransaction(session, err, [&](int& e) {
        carried = Carried();
        TovoResultSet* listed = nullptr;
        int count = 0;
        if (nodes.getList(&listed, count, 0, e, nullptr, nullptr)) return true;
        std::unique_ptr<TovoResultSet> list(listed);
        for (int row = 0; row < count; ++row) {
            char rink[TOVO_HANDLE_SIZE] = {};
            NodeDataRec node{};
            if (nodes.getHandle(list.get(), rink, row, e) || nodes.getRecordFromHandle(&node, rink, 0, e)) return true;
            // The central installation's own record serves no rink and follows its season itself.
            if (numberTextsEqual(rink, TOVO_CENTRAL_NODE_KEY) || node.nodNr <= 0 || node.nodSeason >= season) continue;
            // The owner and address of the registration the node names, when it has one.
            RegisteredNodeDataRec before{};
            registrations.initNewDataRec(&before);
            if (registrations.getRecordFromHandle(&before, node.nodSeason, node.nodNr, e) &&
                e != TOVO_ERR_NODE_NOT_FOUND)
                return true;
            // Every season since the one it names (a season change that registered none
            // leaves a gap), each where the number is free or the rink's already.
            bool clash = false;
            for (int year = node.nodSeason > 0 ? node.nodSeason + 1 : season; year <= season; ++year)
                if (registrations.registerForRink(year, node.nodNr, rink, &before, clash, e)) return true;
            if (clash) {
                carried.clashes.push_back(list->getFieldText(row, fc::irkIcerinkCode));
                continue;
            }
            RegisteredNodeDataRec registration = before;
            registration.rgnSeason = season;
            registration.rgnNodeNr = node.nodNr;
            copyField(registration.rgnIcerinkID, rink);
            if (nodes.setRegistration(rink, &registration, e)) return true;
            ++carried.registered;
        }
        e = 0;
        return false;
    });
}
