// A test fixture run once for every SIMD target this processor has: the
// vector kernels then dispatch to that target alone.
#pragma once

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>

class VectorTargets : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override { hwy::SetSupportedTargetsForTest(GetParam()); }
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

inline std::string target_name(const ::testing::TestParamInfo<int64_t>& info)
{
    return hwy::TargetName(info.param);
}

#define INSTANTIATE_FOR_VECTOR_TARGETS(suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(Targets, suite, ::testing::ValuesIn(hwy::SupportedAndGeneratedTargets()), \
                             target_name)
