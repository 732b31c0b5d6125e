// The test data set of a test run. `ctest` generates it once per run (the
// fixture test dataset.generate, into the build folder) and every test that
// needs it reads that one copy, read-only; the check dataset.unchanged at the
// end of the run fails when a test wrote into it. A test program started by
// hand, outside ctest, generates a copy of its own once instead.
//
// A test source that includes this header (or the stage harness) is labelled
// "dataset" and runs after the set is made.
#pragma once

#include <string>

// The folder of the set; "" when there is none (the reason is on stderr).
const std::string& TestDataFolder();

// Makes the set the working folder, with the log file off (it would write
// Log.txt into the set). False when there is no set.
bool EnterTestData();

// What a test that writes gets of the set: a scratch folder of its own, with
// `Data` copied and the other folders linked (kLinked), only `Data`, `MapData`
// and a copy of the scripts (kSettingsAndMaps: resource loads find nothing and stay quick), or
// every file copied (kDeep, for a test that rewrites the folders themselves).
// Returns the folder, removed at exit; "" on failure.
enum class TestDataCopy { kLinked, kSettingsAndMaps, kDeep };
std::string CopyTestData(TestDataCopy kind);
