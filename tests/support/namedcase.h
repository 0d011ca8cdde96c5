// Table cases of parameterised tests, named for what each one shows.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// The base of a table case. GoogleTest prints a case through its stream
// operator, so a listing or a failure shows the case's Name instead of its
// bytes. Cases derive from it and stay aggregates: {"Name", fields...}.
struct TNamedCase {
    const char* Name;

    // Writes Name, which is never null in a table, to Out.
    friend std::ostream& operator<<(std::ostream& Out, const TNamedCase& Case) { return Out << Case.Name; }
};

// The test-name generator for INSTANTIATE_TEST_SUITE_P over a table of
// TNamedCase: each test is named after its case. Names must be unique
// within the table and made of letters, digits and underscores.
struct TCaseName {
    template <typename TCase> std::string operator()(const testing::TestParamInfo<TCase>& Info) const
    {
        return Info.param.Name;
    }
};
