// What each property modifier does to the property records. Every applier takes one sprm of its own
// group and answers false, changing nothing, for a sprm of another group; sprms of its group that it
// does not honour are passed over. The walks over whole groups, which dispatch by group and follow
// style and list references, belong to the reader (doc_reader.h).
#pragma once

#include <cstdint>
#include <span>

#include "doc/file/property_records.h"
#include "doc/file/sprm.h"

namespace kx {

bool ApplyCharacterSprm(Chp& chp, const Sprm& sprm);
bool ApplyParagraphSprm(Pap& pap, const Sprm& sprm);
bool ApplyPictureSprm(Pic& pic, const Sprm& sprm);
bool ApplySectionSprm(Sep& sep, const Sprm& sprm);
// The owner is the paragraph whose PAPX carries the table sprm (sprmTInsert and sprmTDxaCol look at
// its fTtp).
bool ApplyTableSprm(Tap& tap, const Sprm& sprm, const Pap& owner);

// A SEPX: its section sprms, the others passed over.
void ApplySectionGrpprl(Sep& sep, std::span<const uint8_t> grpprl);

// A piece's single-sprm modifier (Prm0): isprm names the property, value is its new value.
void ApplyCharacterPrm(Chp& chp, uint8_t isprm, uint8_t value);
void ApplyParagraphPrm(Pap& pap, uint8_t isprm, uint8_t value);

// The sprm codes the reader's walks look for by their whole value.
inline constexpr uint16_t kSprmCIstd = 0x4A30;
inline constexpr uint16_t kSprmPIlvl = 0x260A;
inline constexpr uint16_t kSprmPIlfo = 0x460B;
inline constexpr uint16_t kSprmPHugePapx = 0x6646;
inline constexpr uint16_t kSprmPTableProps = 0x646B;

// Operand records shared by the appliers.
Border ReadBorder80(uint32_t value);
Border ReadBorder(std::span<const uint8_t> bytes);
Shading ReadShading80(uint16_t value);
Shading ReadShading(std::span<const uint8_t> bytes);

}  // namespace kx
