#pragma once
// Settings sections as small numbers: an entity remembers the section it was
// configured from as one, so that a saved world names it in two bytes and a
// restore can dress an entity it makes again. Numbers are given in the order
// sections are first met and hold for the rest of the process; 0 is the
// empty section. A saved world is only put back in the process that saved it.

#include <cstdint>
#include <string>

std::uint16_t sectionIndex(const std::string& section);
// The section of a number sectionIndex gave; the empty section for any other.
const std::string& sectionName(std::uint16_t index);
