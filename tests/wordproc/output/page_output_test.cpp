/*
 * Checks that the page output's headers compile together, the first with nothing included before
 * it; the one test compares a constant with itself.
 */
#include "wordproc/output/page_output.h"

#include <gtest/gtest.h>

#include "wordproc/output/drawing_output.h"
#include "wordproc/output/embedded_object.h"
#include "wordproc/output/frame_text.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/rules_output.h"
#include "wordproc/output/wp_picture_source.h"

namespace kx {
namespace {

TEST(PageOutputHeaders, Compile) {
    EXPECT_EQ(ScriptFace::Latin, ScriptFace::Latin);
}

}  // namespace
}  // namespace kx
