// The remote record of the IR Learn window: remote files written whole, the record of a remote
// just learned, and the evaluations the decoder takes from a record.
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/Cp1251.h"
#include "common/core/KV_Str.h"
#include "receiver/MainWindowLink.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/UnitSave.h"
#include "ui/Application.h"


namespace {

// The form that owns a message of the record routines: the IR Learn window while it shows,
// else the main window.
HWND MessageOwner()
{
    if (Main && Main->Visible()) return Main->Handle();
    if (MainWindowLink) return MainWindowLink->Window().Handle();
    return ui::Application.Handle();
}

std::wstring AssembleErrorMessage(TAssembleError error)
{
    switch (error) {
    case TAssembleError::aeTooManyButtons:
        return RememberLimitMessage(TRememberLimit::rlButtonsFull, CurrentLanguage);
    case TAssembleError::aeTooManyPairs:
        return InLanguage({L"A remote holds at most 49 lock-up pairs!", L"Дистанционното може да има най-много 49 заключени двойки!"}, CurrentLanguage);
    case TAssembleError::aeBadLockNumber:
        return InLanguage({L"The lock-up table names a button that was not learned!", L"Таблицата на заключените бутони съдържа ненаучен бутон!"}, CurrentLanguage);
    case TAssembleError::aeNone:
        break;
    }
    return {};
}

}  // namespace

TGridRows GridRows(const ui::StringGrid& grid)
{
    TGridRows rows(static_cast<size_t>(grid.RowCount()));
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) rows[static_cast<size_t>(r)].push_back(grid.Cell(c, r));
    return rows;
}

bool TMain::WriteRemoteFile(const std::wstring& FileName, const TRemoteData& Data)
{
    if (!WriteFileWhole(FileName, RemoteRecordBytes(Data))) {
        const std::wstring name = NameWithoutFolder(FileName);
        const std::wstring text =
            InLanguage({L"The file " + name + L" could not be written!", L"Файлът " + name + L" не може да бъде записан!"},
                       CurrentLanguage);
        ShowMessageBox(MessageOwner(), CurrentLanguage, text, mkError, MB_OK);
        return false;
    }
    LastRemoteFile = FileName;
    return true;
}

bool TMain::SaveLearnedRemote(std::int32_t NominalLength, const TRepeatCode& HoldTestRepeatCode,
                              std::uint8_t ReceiverT)
{
    if (!FormSave) return false;
    TLearnedRemote learned;
    // The remote type begins with the producer, and a type that begins with a blank is never
    // listed (nor can a file name begin with one): leading blanks are not kept.
    learned.Producer = TrimSpaces(1, FormSave->Producer());
    learned.Model = FormSave->Model();
    if (learned.Producer.empty()) {
        ShowMessageBox(Handle(), CurrentLanguage,
                       InLanguage({L"The producer needs a character other than a blank.", L"Производителят трябва да съдържа знак, различен от интервал."}, CurrentLanguage),
                       mkError, MB_OK);
        return false;
    }
    for (const auto& [text, which] : {std::pair{&learned.Producer, TRemoteText::rtProducer},
                                      std::pair{&learned.Model, TRemoteText::rtModel}})
        if (const char32_t lacking = FirstCharNotInCp1251(*text)) {
            ShowMessageBox(Handle(), CurrentLanguage, UnstorableRemoteTextMessage(which, lacking, CurrentLanguage),
                           mkError, MB_OK);
            return false;
        }
    // Producer and model become the file name: it must stay one file in the remote folder.
    if (!FitsFileName(learned.Producer + L'_' + learned.Model + L".IRD")) {
        ShowMessageBox(Handle(), CurrentLanguage,
                       InLanguage({L"The producer and the model may not hold any of the characters \\ / : * ? \" < > |", L"Производителят и моделът не могат да съдържат знаците \\ / : * ? \" < > |"}, CurrentLanguage),
                       mkError, MB_OK);
        return false;
    }
    const std::wstring fileName = LearnedRemoteFileName(GetRemoteFolder(), learned.Producer, learned.Model);
    if (GetFileAttributesW(fileName.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ShowMessageBox(Handle(), CurrentLanguage, OverwriteQuestion(NameWithoutFolder(fileName), CurrentLanguage),
                       mkConfirmation, MB_OKCANCEL) != IDOK)
        return false;

    learned.SG = GridRows(SG);
    learned.SGError = GridRows(SGError);
    learned.NominalLength = NominalLength;
    learned.HoldTestRepeatCode = HoldTestRepeatCode;
    learned.ReceiverPresent = ReceiverPresent;
    learned.ReceiverT = ReceiverT;
    learned.KeyDelay = static_cast<std::int32_t>(TimeKey.Interval());
    auto record = std::make_unique<TRemoteData>();
    const TAssembleError error = AssembleLearnedRemote(learned, RemoteData, *record);
    if (error != TAssembleError::aeNone) {
        ShowMessageBox(Handle(), CurrentLanguage, AssembleErrorMessage(error), mkError, MB_OK);
        return false;
    }
    return WriteRemoteFile(fileName, *record);
}

bool TMain::CheckRemoteData(const TRemoteData& Data)
{
    TDecodeSettings settings = DecodeSettings();
    bool multiLevel = ::CheckRemoteData(Data, settings);
    SetDecodeSettings(settings);
    return multiLevel;
}

std::int32_t TMain::CommonPrefixLength(const TRemoteData& Data) { return ::CommonPrefixLength(Data); }
