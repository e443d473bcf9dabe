// Tests of the OOXML layer run on a fresh engine heap of the default 60 MB.
#pragma once

#include <gtest/gtest.h>

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/heap.h"

namespace kx::test {

class EngineHeapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateEngineHeap(60u << 20));
        ResetEngineState();
    }
    void TearDown() override {
        ClearFaults();
        DestroyEngineHeap();
    }
};

}  // namespace kx::test
