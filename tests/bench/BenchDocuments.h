// Large, realistic inputs for the benchmarks, made the same way on every run.
#pragma once

#include <cstdint>
#include <string>

#include "model/DrawingRecord.h"
#include "model/PageAnnotations.h"

namespace kestrin::bench {

struct MergeInputs {
    PageMap base;
    PageMap server;
    PageMap local;
};

// One page with `count` pins, texts and shapes in the base; the server moves 10 % of them
// beyond the match distance and adds `added`; locally 10 % are deleted and `added` are new.
MergeInputs largeMergeInputs(std::size_t count, std::size_t added);

// A document of about `bytes` bytes spread over many pages.
std::string largeDocument(std::size_t bytes);

// A one-page document of `markups` pins, texts and shapes in turn, the same for the same `seed`.
std::string markupDocument(std::size_t markups, std::uint32_t seed);

// Drawing `i` (from 1) of a company's list, in one of `projects` projects: its ids, names and
// file on the server, with nothing on the phone yet.
DrawingRecord companyDrawing(int i, int projects);

}  // namespace kestrin::bench
