/*
 * Imports the sample resources, then the sample steps, into one stored planification, and checks
 * that each file comes in without error and with its full line count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/import_files.h"
#include "data/import_resources.h"
#include "data/import_steps.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class ImportSamplesTest : public test::DatabaseTest {};

// The shipped sample files are Windows-1252 and import whole, every position given.
TEST_F(ImportSamplesTest, SampleFilesImportWhole) {
  const std::string sFolder = (test::SourceDir() / "resources" / "Exemples").string();
  TPlanifSimu PS;
  PS.iTicketId = 1;
  PS.sSeparator = ";";
  PS.sSrcFileName = sFolder + "/exemple_etapes.CSV";
  PS.sSrcResourceFileName = sFolder + "/exemple_ressources.CSV";
  ASSERT_TRUE(PS.InsertIntoDB(MainPlanifDb()));
  for (const std::string& sFile : {PS.sSrcFileName, PS.sSrcResourceFileName}) {
    // Starts at the wrong value, so the check below passes only if ReadTextFile sets it.
    TTextEncoding encoding = TTextEncoding::Utf8;
    ReadTextFile(sFile, encoding);
    EXPECT_EQ(encoding, TTextEncoding::Windows1252) << sFile;
  }

  std::string sError;
  ASSERT_TRUE(ImportResourceFile(PS, false, sError, nullptr, InseeConnectionString, MainPlanifDb()));
  EXPECT_EQ(PS.sError, "");
  EXPECT_EQ(PS.iNbReaded, 3);
  EXPECT_EQ(PS.iState, pssDataGeocoded);

  // Variables, since the import can overwrite both bounds with the span of the steps' days.
  int iFirst = 46006, iLast = 46006;
  std::vector<std::string> ids;
  ASSERT_TRUE(ImportStepFile(PS, iFirst, iLast, false, true, false, false, true, false, 10, sError,
                             InseeConnectionString, MainPlanifDb(), &ids));
  // The true return is not enough: an import that refuses lines also returns true and leaves the
  // reasons here.
  EXPECT_EQ(PS.sError, "");
  // Grouping is on, and merged lines each count while sharing an id, so 15 need not mean 15 steps.
  EXPECT_EQ(PS.iNbReaded, 15);
  EXPECT_EQ(PS.iState, pssDataGeocoded);
  EXPECT_EQ(ids.size(), 15u);
}

}  // namespace
}  // namespace tarnivo
