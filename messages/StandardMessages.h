#pragma once
// The 22 standard messages shared by the program's libraries, in English and German,
// and the message definitions in use.
#include "messages/IntlMessages.h"
#include "platform/MessageBox.h"

constexpr int32_t msgSaveChanges = 0;
constexpr int32_t msgFileNotFound = 1;
constexpr int32_t msgFileTooShort = 2;
constexpr int32_t msgInvalidFileFormat = 3;
constexpr int32_t msgUnsupportedVersion = 4;
constexpr int32_t msgFileExists = 5;
constexpr int32_t msgWrongDateFormat = 6;
constexpr int32_t msgSyntaxError = 7;
constexpr int32_t msgNoItemSelected = 8;
constexpr int32_t msgEraseData = 9;
constexpr int32_t msgTextEmpty = 10;
constexpr int32_t msgValueNotPositive = 11;
constexpr int32_t msgValueNegative = 12;
constexpr int32_t msgValueTooBig = 13;
constexpr int32_t msgTooManyEntries = 14;
constexpr int32_t msgDatePeriod = 15;
constexpr int32_t msgNoHelp = 16;
constexpr int32_t msgWrongTimeFormat = 17;
constexpr int32_t msgDirectoryNotFound = 18;
constexpr int32_t msgSelectOnlyOne = 19;
constexpr int32_t msgInvalidBitmap = 20;
constexpr int32_t msgDeleteOption = 21;

constexpr TMessageDef SaveChangesDef{msgSaveChanges, MB_YESNOCANCEL + MB_ICONQUESTION};
constexpr TMessageDef SyntaxErrorDef{msgSyntaxError, MB_OK + MB_ICONEXCLAMATION};
constexpr TMessageDef NoItemSelectedDef{msgNoItemSelected, MB_OK + MB_ICONEXCLAMATION};
constexpr TMessageDef EraseDataDef{msgEraseData, MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2};
constexpr TMessageDef TextEmptyDef{msgTextEmpty, MB_OK + MB_ICONEXCLAMATION};

// Fills IntlMessages (which must exist) with the standard messages: for each number from 0 to 21
// the English caption and text, then the German ones.
void FillStandardMessages();
