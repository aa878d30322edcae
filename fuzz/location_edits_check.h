// The invariants every location scanner's edits keep, whatever the input: each edit inside it, sorted and
// merged, replacements of their edit's length, and a new length no longer than the input.
#pragma once

#include "crypto/media_location_plan.h"
#include "fuzz/fuzz_harness.h"

namespace kavo::fuzz {

inline void checkEdits(const crypto::MediaLocationEdits& edits, qint64 length)
{
    const std::vector<crypto::MediaEdit>& list = edits.edits();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const crypto::MediaEdit& edit = list[i];
        check(edit.offset >= 0 && edit.length > 0 && edit.end() <= length, "an edit lies inside the input");
        check(!edit.replacement || edit.replacement->size() == edit.length, "a replacement covers its edit");
        if (i == 0) continue;
        const crypto::MediaEdit& last = list[i - 1];
        check(last.offset < edit.offset || (last.offset == edit.offset && last.end() <= edit.end()), "edits are sorted");
        check(last.replacement || edit.replacement || last.fill != edit.fill || last.end() < edit.offset,
                    "touching fills of one byte are merged");
    }
    check(!edits.newLength() || (*edits.newLength() >= 0 && *edits.newLength() <= length), "the new length fits");
}

} // namespace kavo::fuzz
