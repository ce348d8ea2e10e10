/*
 * Serves one report run with master records, reading each from its control at the first request
 * and answering later requests from five maps keyed by the handle's text. The accessors differ
 * only in the map and the control call they hand to cached, which does the lookup. The references
 * handed out point into the maps and end with clear, so a caller that needs a record longer must
 * copy it.
 */
#include "files/TovoGlobRepMasterData.h"

#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"

namespace {

// The record of the handle from the cache, read into it the first time (read: the control's
// getRecordFromHandle, true on failure).
template <class Rec, class Read>
const Rec& cached(std::unordered_map<std::string, Rec>& cache, const char* handle, Read read)
{
    static const Rec none{};
    std::string h = handleText(handle);
    if (h.empty() || h == "0") return none;
    // try_emplace puts an empty record in first and the read fills it in place. An unordered_map
    // does not move its elements when it grows, so references handed out earlier stay valid.
    auto [it, fresh] = cache.try_emplace(h);
    if (fresh) {
        int err = 0;
        // A failed read is kept as an empty record, so the same handle is not tried again before
        // clear.
        if (read(&it->second, h.data(), err)) it->second = Rec{};
    }
    return it->second;
}

} // namespace

void TovoGlobRepMasterData::clear()
{
    rinks_.clear();
    areas_.clear();
    clubs_.clear();
    categories_.clear();
    countries_.clear();
}

const IcerinkDataRec& TovoGlobRepMasterData::rink(const char* handle)
{
    return cached(rinks_, handle,
                  [this](IcerinkDataRec* r, char* h, int& e) { return owner_->icerink->getRecordFromHandle(r, h, 0, e); });
}

const AreaDataRec& TovoGlobRepMasterData::area(const char* handle)
{
    return cached(areas_, handle,
                  [this](AreaDataRec* r, char* h, int& e) { return owner_->area->getRecordFromHandle(r, h, 0, e); });
}

const ClubDataRec& TovoGlobRepMasterData::club(const char* handle)
{
    return cached(clubs_, handle,
                  [this](ClubDataRec* r, char* h, int& e) { return owner_->club->getRecordFromHandle(r, h, 0, e); });
}

const CategoryDataRec& TovoGlobRepMasterData::category(const char* handle)
{
    return cached(categories_, handle, [this](CategoryDataRec* r, char* h, int& e) {
        return owner_->category->getRecordFromHandle(r, h, 0, e);
    });
}

const CountryDataRec& TovoGlobRepMasterData::country(const char* handle)
{
    return cached(countries_, handle, [this](CountryDataRec* r, char* h, int& e) {
        return owner_->country->getRecordFromHandle(r, TOVO_RECORD_TAG_COUNTRY, h, 0, e);
    });
}
