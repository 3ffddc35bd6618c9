// Checks both the type of an exception and its exact message text.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Runs the statement and records a failure naming the type and the statement when it returns
// normally. If it throws ExceptionType, the what() text must equal expectedText exactly. An
// exception of any other type is not caught and leaves the macro. The do/while(false) makes the
// macro one statement, so it can sit before a semicolon in an if/else.
#define EXPECT_THROW_MSG(statement, ExceptionType, expectedText)                                    \
    do {                                                                                             \
        try {                                                                                        \
            statement;                                                                               \
            ADD_FAILURE() << "expected " #ExceptionType " from: " #statement;                        \
        } catch (const ExceptionType& e) {                                                           \
            EXPECT_EQ(std::string(e.what()), std::string(expectedText));                             \
        }                                                                                            \
    } while (false)
