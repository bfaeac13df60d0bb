/*
 * Works out for each mod that is on whether its requirements are met, then gathers clashes and
 * advice. Requirements are settled first, in repeated passes, because a mod that can't run takes
 * down those that need it. A single walk then compares each mod's other relations with the list
 * and may write to the standings of both mods in a clash. Mods are looked up by id and told apart
 * by position, so list order decides the order warnings.
 */
#include "src/mods/mod_relations.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace kesh::mods {

namespace {

// Good for one check, which moves the answer out. It keeps only the span, so the manifests have to
// outlive it, and none of the pointers may be null.
class Relations {
public:
    explicit Relations(std::span<const ModManifest *const> manifests)
        : mods_(manifests), standings_(manifests.size()) {}

    std::vector<ModStanding> check() {
        // With A before B, A needing B, and B needing C, which is off, the first pass marks B, the
        // second marks A and the third changes nothing. Every repeat has marked one more mod and
        // no mark is taken back, so the loop ends. Two mods that need each other don't block one
        // another.
        while (requirement_pass()) {
        }
        for (size_t w = 0; w < mods_.size(); ++w) advise(w);
        return std::move(standings_);
    }

private:
    // The first mod with that id, from the front.
    std::optional<size_t> find(std::string_view id) const {
        for (size_t i = 0; i < mods_.size(); ++i) {
            if (mods_[i]->id == id) return i;
        }
        return std::nullopt;
    }

    static std::string relation_text(const ModRelation &relation) {
        return relation.range == "*" ? relation.id : relation.id + " (" + relation.range + ")";
    }

    // One pass over the mods that can still run; true when it found one more that cannot. A mod
    // whose requirement cannot run cannot run either, so passes repeat until nothing changes.
    bool requirement_pass() {
        bool changed = false;
        for (size_t m = 0; m < mods_.size(); ++m) {
            if (!standings_[m].unmet.empty()) continue;
            for (const ModRelation &relation : mods_[m]->needs) {
                std::string unmet = requirement_unmet(relation);
                if (!unmet.empty()) {
                    standings_[m].unmet = std::move(unmet);
                    changed = true;
                    break;
                }
            }
        }
        return changed;
    }

    // The order of the tests picks the sentence: a mod that is on but can't run is reported as
    // that, even if its version is wrong too.
    std::string requirement_unmet(const ModRelation &relation) const {
        const std::optional<size_t> n = find(relation.id);
        if (!n) return "it needs " + relation_text(relation) + ", which isn't on";
        if (!standings_[*n].unmet.empty()) return "it needs " + relation.id + ", which can't run";
        if (!in_range(mods_[*n]->parsed_version, relation.range)) {
            return "it needs " + relation_text(relation) + ", and " + relation.id + " is " + mods_[*n]->version;
        }
        return "";
    }

    static void add_once(std::vector<std::string> &ids, const std::string &id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }

    void check_order(size_t w, const std::string &id) {
        const std::optional<size_t> other = find(id);
        // Position 0 loads first, so a mod at 1 that should follow one at 3 gets the advice. An id
        // that isn't on gives none.
        if (other && *other > w) standings_[w].warnings.push_back("it should be below " + id + " in the list");
    }

    void advise(size_t w) {
        const ModManifest &mod = *mods_[w];
        for (const ModRelation &relation : mod.incompatible) {
            const std::optional<size_t> n = find(relation.id);
            if (n && *n != w && in_range(mods_[*n]->parsed_version, relation.range)) {
                // One manifest naming the other is enough to mark both. When both name each other
                // the pair comes up twice, and add_once keeps one entry on each side.
                add_once(standings_[w].clashes, mods_[*n]->id);
                add_once(standings_[*n].clashes, mod.id);
            }
        }
        for (const ModRelation &relation : mod.needs) check_order(w, relation.id);
        for (const ModRelation &relation : mod.works_with) {
            check_order(w, relation.id);
            const std::optional<size_t> n = find(relation.id);
            if (n && !in_range(mods_[*n]->parsed_version, relation.range)) {
                standings_[w].warnings.push_back("it works with " + relation_text(relation) + ", and " + relation.id +
                                                 " is " + mods_[*n]->version + ", so they may not work together");
            }
        }
        for (const std::string &id : mod.load_after) check_order(w, id);
    }

    std::span<const ModManifest *const> mods_;
    std::vector<ModStanding> standings_;
};

}  // namespace

std::vector<ModStanding> check_relations(std::span<const ModManifest *const> manifests) {
    return Relations(manifests).check();
}

}  // namespace kesh::mods
