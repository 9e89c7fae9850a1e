#pragma once
#include "framework/Framework.h"
#include "tests/SimFolder.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <map>
#include <string>

// Sizes of the payload's textures.
const long long kDx9Size = 349594;
const long long kDx10Size = 154;

// An archive like the one the program carries, packed from the build's
// payload by the packer's own code, written once per test run.
const CString& PayloadArchive();

// Whether the file holds exactly the payload file's bytes.
testing::AssertionResult HoldsPayload(const CString& strPath, const CString& strPayloadName);
