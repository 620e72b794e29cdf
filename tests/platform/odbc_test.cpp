/*
 * Checks that a connection string with an empty, blank or unknown driver raises OdbcError, and
 * that the installed driver list is a run of zero-ended names closed by an empty one.
 */
#include "platform/odbc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SystemOdbc, ConnectionsWithoutTheirDriverRaiseTheDatabaseError) {
    for (const std::string& text :
         {std::string("DRIVER={};DSN='';DBQ=C:\\book.xls"),
          std::string("driver= ;DBQ=C:\\book.xls"),
          std::string("DRIVER={Oxbend No Such Driver};DBQ=C:\\book.xls")}) {
        const auto connection = platform::SystemOdbc().CreateConnection();
        try {
            connection->Open(text);
            ADD_FAILURE() << "opened " << text;
        } catch (const platform::OdbcError& error) {
            EXPECT_STRNE(error.what(), "") << text;
        }
        // After a failed Open the object still answers with OdbcError, and Close must not throw.
        EXPECT_THROW(connection->Execute("SELECT 1"), platform::OdbcError);
        EXPECT_THROW(connection->Query("SELECT 1"), platform::OdbcError);
        connection->Close();
    }
}

TEST(SystemOdbc, InstalledDriverListIsEndedByAnEmptyName) {
    // The installer library comes with the driver manager the build links.
    char names[2000];
    // The x filling keeps a zero the call did not write from passing as the end of the list.
    std::memset(names, 'x', sizeof names);
    ASSERT_TRUE(platform::SystemOdbc().GetInstalledDrivers(names, sizeof names));
    std::size_t at = 0;
    while (at < sizeof names && names[at] != '\0') {
        // Without a zero strnlen returns all that remains, so at passes the end and ASSERT_LT
        // fails.
        at += strnlen(names + at, sizeof names - at) + 1;
    }
    ASSERT_LT(at, sizeof names);
    EXPECT_EQ(names[at], '\0');
    EXPECT_FALSE(platform::SystemOdbc().GetInstalledDrivers(names, 0));
}

}  // namespace
