// lkpack's package description: package.ini read into its model, --set
// overrides, and the header text written from it.
#include "tools/lkpack/package_description.h"

#include <gtest/gtest.h>

namespace {

using namespace lkpack;

TEST(PackageDescription, ReadsSectionsValuesAndOverrides) {
  ini_model ini = parse_ini_text(
      "\xEF\xBB\xBF[Package]\r\nProductName = Larkspan \r\n; comment\r\n[files]\rreadme.txt=files\\readme.txt\n");
  EXPECT_EQ(value(ini, "package", "productname"), "Larkspan");
  ASSERT_EQ(values_of(ini, "Files").size(), 1u) << "a lone CR ends a line";
  EXPECT_EQ(values_of(ini, "Files")[0].first, "readme.txt");
  EXPECT_TRUE(apply_assignment(ini, "Package.Version= 1.2 "));
  EXPECT_EQ(value(ini, "Package", "Version"), "1.2");
  EXPECT_TRUE(apply_assignment(ini, "Test.Fail=item.44:5"));
  EXPECT_EQ(value(ini, "Test", "Fail"), "item.44:5");
}

// A value with a line break would write a line of its own into data1.hdr.
TEST(PackageDescription, AnOverrideWithALineBreakIsRefused) {
  ini_model ini = parse_ini_text("[Package]\nProductName=A\n");
  for (const char* bad : {"Package.ProductName=B\n[Test]\nFail=engine.7:5", "Package.SupportSize=1\r", "NoDot=1",
                          "Package=1.2"})
    EXPECT_FALSE(apply_assignment(ini, bad)) << bad;
  const std::string header = header_text(ini, {"readme.txt"});
  EXPECT_EQ(header,
            "[Package]\r\nProductName=A\r\nProductCode=\r\nVersion=\r\nInstallFolder=\r\nSupportSize=\r\n"
            "[Files]\r\nCount=1\r\nFile1=readme.txt\r\n[Test]\r\n");
}

}  // namespace
