// The client's windows built as the program builds them: the main window's creation, its
// folders, settings boxes, autostart values and the account sheet's registered look.
#include "client/main.h"
#include "client/main2.h"
#include "client/progress.h"
#include "platform/inifiles.h"
#include "platform/layout.h"
#include "platform/registry.h"
#include "platform/trayicon.h"
#include "controls/viArrow.h"
#include "platform/text.h"
#include "tests/win/support/client.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// Read below HKEY_CURRENT_USER, with the program's full path as the name of the value.
const char kLayers[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
const char kRun[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Returns an empty string both for a missing value and for one that is empty. A caller that has to
// tell them apart passes exists. The key is opened for reading and is not created when it is
// missing.
std::string RegValue(HKEY root, const char* key, const std::string& name, bool* exists = nullptr) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(root);
  bool ok = reg.OpenKey(key, false) && reg.ValueExists(name);
  if (exists) *exists = ok;
  return ok ? reg.ReadString(name) : "";
}

// The Run value is shared by the whole machine, so tests delete it before they start and again
// when they are done.
void DeleteRunValue() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKey(kRun, false)) reg.DeleteValue("Velkmar");
}

} // namespace

TEST(ProgramFolder, DerivedForms) {
  struct Case { const char* exe; const char* folder; const char* page; const char* escaped; } cases[] = {
      {"C:\\Apps\\Client\\client.exe", "C:\\Apps\\Client\\", "file://C:/Apps/Client/", "C:\\\\Apps\\\\Client\\\\"},
      {"C:\\client.exe", "C:\\", "file://C:/", "C:\\\\"},
      {"C:\\Program Files\\My App\\Velkmar.exe", "C:\\Program Files\\My App\\",
       "file://C:/Program Files/My App/", "C:\\\\Program Files\\\\My App\\\\"},
  };
  for (const auto& c : cases) {
    std::string folder = ProgramFolderOf(c.exe);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(PageBaseUrlOf(folder), c.page);
    EXPECT_EQ(EscapedFolderOf(folder), c.escaped);
  }
}

TEST(MainWindow, CreationSetsTheGlobalsAndTheInactiveLook) {
  ClientApp client;
  client.CreateClientWindows();
  EXPECT_TRUE(client.Errors.empty()) << client.Errors.front();
  EXPECT_EQ(Application->MainForm(), Form2);
  EXPECT_EQ(ProgramFolder, client.Folder);
  EXPECT_EQ(PageBaseUrl, "file://" + vk::ReplaceAll(client.Folder, '\\', "/"));
  EXPECT_EQ(SettingsFile->FileName(), client.Folder + "settings.ini");
  EXPECT_EQ(ServerNames->Count(), 0);
  EXPECT_EQ(ServerAddresses->Count(), 0);
  EXPECT_EQ(PendingEventCode, 0);
  // The list shows its placeholder as a selected entry, although no server names are loaded yet.
  EXPECT_EQ(Form2->sComboBox1->Text(), "[please login first]");
  EXPECT_EQ(Form2->sComboBox1->ItemIndex(), 0);
  EXPECT_EQ(Form2->sButton1->Caption(), "Establish Connection");
  EXPECT_TRUE(Form2->sSpeedButton1->Grayed());
  EXPECT_EQ(Form2->viArrowEx1->Color(), clTeal);
  EXPECT_EQ(Form2->viArrow1->Color(), clSilver);
  // The layout stores picture 0; start-up switches to the inactive picture at once.
  EXPECT_EQ(Form2->tray1->IconIndex(), 1);
  EXPECT_EQ(Form2->tray1->Hint(), "Velkmar - Inactive");
  EXPECT_TRUE(Application->ShowMainForm);
  // Every window is built hidden; nothing is read from or written to the settings yet.
  for (TForm* f : {(TForm*)Form2, (TForm*)Form1}) EXPECT_FALSE(IsWindowVisible(f->Handle()));
  EXPECT_FALSE(FileExists(client.Folder + "settings.ini"));
}

// Only the exact text "/startup" hides the window. Another case, a dash or a longer word is
// ignored, and the window shows as usual. The tray icon is set up the same way in all four cases.
TEST(MainWindow, StartupSwitchKeepsTheMainWindowHidden) {
  for (const char* arg : {"/startup", "/Startup", "-startup", "/startup2"}) {
    ClientApp client({arg});
    client.CreateClientWindows();
    EXPECT_EQ(Application->ShowMainForm, std::string(arg) != "/startup") << arg;
    EXPECT_EQ(Form2->tray1->IconIndex(), 1);
  }
}

TEST(Autostart, RegistryFollowsTheStartOptionAtEachStart) {
  // Begins without the value, so the one found below must come from this start.
  DeleteRunValue();
  {
    ClientApp client;  // no settings file: the start option counts as on
    client.CreateClientWindows();
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kLayers, client.ExeName), "RUNASADMIN");
    // The path is in quotes so that blanks in it do not split the command, and the switch makes
    // the automatic start a hidden one.
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kRun, "Velkmar"), "\"" + client.ExeName + "\" /startup");

    // Unticking writes the option at once; the Run value stays until the next start.
    Form2->sCheckBox1->SetChecked(true);
    // The box is ticked first because only a change is written. Unticking a box that is already
    // clear would leave the file without the option.
    Form2->sCheckBox1->SetChecked(false);
    EXPECT_EQ(SettingsFile->ReadString("Options", "StartUp", "?"), "0");
    bool exists = false;
    RegValue(HKEY_LOCAL_MACHINE, kRun, "Velkmar", &exists);
    EXPECT_TRUE(exists);

    // Uses the same folder and so the same settings file, where the option is now 0.
    ClientApp again({}, client.Folder);
    again.CreateClientWindows();
    // A fresh start with the option off is what removes the value.
    RegValue(HKEY_LOCAL_MACHINE, kRun, "Velkmar", &exists);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(again.Errors.empty());
    // A second start with the option off, and nothing to delete, shows nothing either.
    ClientApp third({}, client.Folder);
    third.CreateClientWindows();
    EXPECT_TRUE(third.Errors.empty());
  }
  DeleteRunValue();
}

TEST(Autostart, FailedWriteIsShownAndTheWindowIsCreatedAllTheSame) {
  // A value name beyond the registry's limit makes the compatibility write fail.
  std::string folder = MakeScratchFolder("Velkmar test");
  ClientApp client({}, folder);
  // Used both as the value's name and in the message, so the error expected below is built from
  // the same text.
  client.App->ExeNameOverride = folder + std::string(17000, 'x') + ".exe";
  client.CreateClientWindows();
  ASSERT_EQ(client.Errors.size(), 1u);
  EXPECT_EQ(client.Errors[0], "Failed to set data for '" + client.App->ExeNameOverride + "'.");
  ASSERT_NE(Form2, nullptr);
  ASSERT_NE(SettingsFile, nullptr);  // the registry step comes last
  // The other windows exist as well, so the error did not stop the creation halfway.
  EXPECT_EQ(Form1 != nullptr && Form6 != nullptr, true);
}

TEST(SettingsBoxes, WriteTheirOptionsOnlyOnAChange) {
  ClientApp client;
  client.CreateClientWindows();
  std::string ini = client.Folder + "settings.ini";
  // The box is already clear. That the file does not exist afterwards shows that setting the same
  // state writes nothing.
  Form2->sCheckBox2->SetChecked(false);  // no change: nothing written
  EXPECT_FALSE(FileExists(ini));
  Form2->sCheckBox2->SetChecked(true);
  EXPECT_EQ(SettingsFile->ReadString("Options", "AutoConnect", "?"), "1");
  // A user's click goes through the window's notification.
  SendMessageA(Form2->sCheckBox2->Handle(), BM_CLICK, 0, 0);
  // The box was ticked above, so one click clears it and writes 0.
  EXPECT_FALSE(Form2->sCheckBox2->Checked());
  EXPECT_EQ(SettingsFile->ReadString("Options", "AutoConnect", "?"), "0");
  SendMessageA(Form2->sCheckBox1->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(SettingsFile->ReadString("Options", "StartUp", "?"), "1");
  EXPECT_TRUE(client.Errors.empty());
}

TEST(SettingsBoxes, ReadOnlyFileShowsTheWriteErrorAndKeepsTheUsersTick) {
  ClientApp client;
  std::string ini = client.Folder + "settings.ini";
  // Gives the file a known content with the option off, so the click below is a change that the
  // program tries to save.
  WriteFileBytes(ini, "[Options]\r\nStartUp=0\r\n");
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY);
  client.CreateClientWindows();
  SendMessageA(Form2->sCheckBox1->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(client.Errors.size(), 1u);
  EXPECT_EQ(client.Errors[0], "Unable to write to " + ini + ".");
  // The box keeps the user's choice although the file still says 0. The two differ from here on.
  EXPECT_TRUE(Form2->sCheckBox1->Checked());
  // Windows does not delete a read-only file, so the attribute is cleared before the folder is
  // cleaned up.
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFileBytes(ini), "[Options]\r\nStartUp=0\r\n");
}

TEST(SettingsFile, JunkAndVeryLongValuesStartNormally) {
  DeleteRunValue();
  ClientApp client;
  std::string junk = "\x01\x02[[[=\r\n[Options]\r\nStartUp=yes please\r\nemail=" + std::string(5000, 'e') +
                     "\r\n\xff\xfe garbage \x7f\r\n";
  WriteFileBytes(client.Folder + "settings.ini", junk);
  client.CreateClientWindows();
  EXPECT_TRUE(client.Errors.empty());
  // A word counts as the default (on), so the Run value is written.
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kRun, "Velkmar"), "\"" + client.ExeName + "\" /startup");
  // The 5000 characters in the file come back cut to 2047. Only the value that is read is
  // shortened, as the file check below shows.
  EXPECT_EQ(SettingsFile->ReadString("Options", "email", "").size(), 2047u);
  EXPECT_EQ(ReadFileBytes(client.Folder + "settings.ini"), junk);  // nothing rewritten
  DeleteRunValue();
}

// The registered look swaps the first two sheets: the account sheet goes from index 0 to 1, and
// the settings sheet becomes first and active. The checks cover both the order of the tabs and the
// sheet that is shown, since moving a sheet could leave the old one selected.
TEST(AccountSheet, RegisteredLookMovesTheSheetAndSelectsTheFirstTab) {
  ClientApp client;
  client.CreateClientWindows();
  EXPECT_EQ(Form2->sPageControl1->TabCaptions(),
            (std::vector<std::string>{"Account Information", "Settings", "About"}));
  EXPECT_EQ(Form2->sPageControl1->ActivePage(), Form2->sTabSheet1);
  Form2->ShowRegisteredLook("user@example.com");
  EXPECT_EQ(Form2->sLabel5->Caption(),
            "Velkmar is registered to the following E-mail Address:\n\r\n\rE-mail: user@example.com");
  EXPECT_EQ(Form2->sPageControl1->TabCaptions(),
            (std::vector<std::string>{"Settings", "Account Information", "About"}));
  EXPECT_EQ(Form2->sTabSheet1->PageIndex(), 1);
  EXPECT_EQ(Form2->sPageControl1->TabIndex(), 0);
  EXPECT_EQ(Form2->sPageControl1->ActivePage(), Form2->sTabSheet2);
  // IsWindowVisible is false for a child of a hidden window, so the sheet can only be required to
  // be visible when the main window is.
  EXPECT_TRUE(IsWindowVisible(Form2->sTabSheet2->Handle()) || !IsWindowVisible(Form2->Handle()));
  // The style bit is read directly because IsWindowVisible would be false here anyway while the
  // main window is hidden, and the check would prove nothing.
  EXPECT_FALSE(GetWindowLongA(Form2->sTabSheet1->Handle(), GWL_STYLE) & WS_VISIBLE);
}

TEST(Links, FollowTheServiceHostSetting) {
  ClientApp client;
  // Written before the windows are created, because the links get their addresses during creation.
  WriteFileBytes(client.Folder + "settings.ini", "[Service]\r\nHost=127.0.0.1:8080\r\n");
  client.CreateClientWindows();
  EXPECT_EQ(Form2->sWebLabel1->URL, "http://127.0.0.1:8080/");
  EXPECT_EQ(Form2->sWebLabel3->URL, "http://127.0.0.1:8080/faq.html");
  // This label stays without an address whatever the host is.
  EXPECT_EQ(Form2->sWebLabel2->URL, "");
  EXPECT_EQ(Form1->sWebLabel1->URL, "http://127.0.0.1:8080/register.html");
  EXPECT_EQ(Form1->sWebLabel2->URL, "http://127.0.0.1:8080/forgot.html");
}

TEST(MainWindow, CaptionTitleButtonAnswersALeftPress) {
  ClientApp client;
  client.CreateClientWindows();
  Form2->Show();
  ASSERT_EQ(Form2->sSkinProvider1->TitleButtons.size(), 1u);
  int presses = 0;
  // Takes the place of the button's own handler, so the press is only counted.
  Form2->sSkinProvider1->TitleButtons[0]->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
    EXPECT_EQ(b, mbLeft);
    ++presses;
  };
  // The button's rectangle is measured from the window's corner, while mouse messages carry screen
  // positions, so the window's corner is added to the middle of the button. With a window at 100
  // and a button from 600 to 620, the point is 100 + 610 = 710.
  RECT wr, b = Form2->sSkinProvider1->TitleButtonRect(0);
  GetWindowRect(Form2->Handle(), &wr);
  LPARAM at = MAKELPARAM(wr.left + (b.left + b.right) / 2, wr.top + (b.top + b.bottom) / 2);
  // The button answers with HTBORDER and not HTCAPTION. The press is then sent with that same
  // code, as Windows does after a hit test.
  EXPECT_EQ(SendMessageA(Form2->Handle(), WM_NCHITTEST, 0, at), HTBORDER);
  SendMessageA(Form2->Handle(), WM_NCLBUTTONDOWN, HTBORDER, at);
  EXPECT_EQ(presses, 1);
  // Elsewhere on the caption the window behaves as usual.
  LPARAM caption = MAKELPARAM(wr.left + 60, wr.top + (b.top + b.bottom) / 2);
  EXPECT_EQ(SendMessageA(Form2->Handle(), WM_NCHITTEST, 0, caption), HTCAPTION);
  Form2->Hide();
}

// The windows' text comes out in the face their layouts name, so "Available Servers:" ends
// where the refresh button begins, as the layout was drawn.
TEST(MainWindow, TextUsesTheLayoutsFace) {
  ClientApp client;
  client.CreateClientWindows();
  const TFont& font = Form2->sLabel3->EffectiveFont();
  // The check of the face further down only means something if the layout's font has reached the
  // label, so the test stops here otherwise.
  ASSERT_EQ(font.Name, "MS Sans Serif");
  HDC dc = GetDC(Form2->Handle());
  HGDIOBJ old = SelectObject(dc, font.Handle());
  char face[LF_FACESIZE] = "";
  // Gives the face that was really chosen. Windows puts another one in place of a missing font,
  // and the name in the font object would not show that.
  GetTextFaceA(dc, sizeof face, face);
  const std::string& text = Form2->sLabel3->Caption();
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The font has to be taken out of the device context before the context is released.
  SelectObject(dc, old);
  ReleaseDC(Form2->Handle(), dc);
  EXPECT_STREQ(face, "MS Sans Serif");
  // The text's width in pixels is added to the label's left edge, and the sum must not go past the
  // button's left edge. A wider substitute font would run into the button.
  EXPECT_LE(Form2->sLabel3->Left() + size.cx, Form2->sSpeedButton2->Left()) << text;
}
