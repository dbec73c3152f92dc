/*
 * Creates empty actions by kind number, frees a loaded table and answers simple searches over it.
 * Both searches are linear scans that stop at the first match.
 */
#include "definitions/definition_table.h"

#include <stdexcept>

namespace {

// Turns a run-time index into a compile-time alternative by trying one after another. Kind 3
// arrives as index 2: I = 0 and I = 1 pass it on, and I = 2 builds an ActMail.
template <std::size_t I = 0>
ActionBody MakeBody(std::size_t index) {
    if constexpr (I < std::variant_size_v<ActionBody>) {
        if (index == I) {
            return ActionBody(std::in_place_index<I>);
        }
        return MakeBody<I + 1>(index);
    } else {
        throw std::invalid_argument("action kind out of range");
    }
}

}  // namespace

ActDef MakeAction(int kind) {
    if (kind < 1 || kind > static_cast<int>(std::variant_size_v<ActionBody>)) {
        throw std::invalid_argument("action kind out of range");
    }
    ActDef action;
    action.body = MakeBody(static_cast<std::size_t>(kind - 1));
    return action;
}

void FreeDefinitionTable(DefinitionTablePtr& table) {
    // Records are owned by value down the whole tree, so releasing the table
    // releases conditions, actions and address lists with it, iteratively.
    table.reset();
}

const EvntActDef* FindDefinitionByLineNumber(const DefinitionTable* table, uint32_t n) {
    if (table == nullptr) {
        return nullptr;
    }
    for (const EvntActDef& def : table->definitions) {
        // Table order decides, not the nearest number: with DEFNUM 30 before 10, n = 5 returns 30.
        if (def.DEFNUM >= n) {
            return &def;
        }
    }
    return nullptr;
}

bool HasActionOfKind(const EvntActDef& def, int k) {
    for (const ActDef& action : def.actions) {
        if (action.kind() == k) {
            return true;
        }
    }
    return false;
}
