// The main window's connection control: the connect/disconnect button and the two controls
// that press it, the engine's output markers handed to the window thread, the one-second timer
// that acts on them, and the disconnected state.
#include "client/engine.h"
#include "client/info.h"
#include "client/main.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "client/service.h"
#include "controls/viArrow.h"
#include "platform/doscommand.h"
#include "platform/menus.h"
#include "platform/trayicon.h"
#include "platform/uithread.h"

#include <memory>
#include <utility>

namespace {

const char kEstablishConnection[] = "Establish Connection";
const char kDisconnect[] = "Disconnect";

const char kStatusDirect[] = "Directly connected to Internet";
const char kStatusConnecting[] = "Establishing connection to the server...";
const char kStatusConnected[] = "Connection is securely routed through the server.";

const char kLoginRefusedText[] =
    "Wrong Login information.  This could be caused because your trial/account expired. In "
    "order to continue using our software, please purchase one of our packages at ";
const char kServerUnreachableText[] =
    "Velkmar couldn't connect to the server. Please check your connection or firewall "
    "settings. You have to grant permission for the software to use Internet";
const char kAddressRefusedText[] =
    "The address of the selected server is not valid. Please refresh the server list.";

const char kTunnelUpCaption[] = "Connection established";
const char kTunnelUpText[] =
    "You are now connected to our server. You may notice that your IP address has changed. "
    "This is because your connection is securely encrypted and routed through our webserver "
    "and in result you are browsing with our server's IP address. For more information, "
    "please check our help file or visit our FAQ section. ";
const char kWelcomeCaption[] = "Welcome";
const char kWelcomeText[] =
    "Thank you for trying Velkmar. In order to start using your trial, you have to create "
    "personal account. If you already registered, please enter your registration information "
    "and press Login. If you haven't registered, please follow the registration link.";
const char kDisconnectedCaption[] = "Disconnected";
const char kDisconnectedText[] =
    "You are now disconnected from our server and your connection is not encrypted. In order "
    "to protect your privacy you have to click on \"Establish Connection\" again.";

void ShowMessageWindow(const std::string& text) {
  Form5->sLabel1->SetCaption(text);
  Form5->Show();
}

} // namespace

void TForm2::sButton1Click(TObject* Sender) {
  if (sButton1->Caption() != kEstablishConnection) {
    EnterDisconnectedState();
    return;
  }
  // A placeholder ("[please login first]") or no text at all: there is no server to use yet.
  const std::string server = sComboBox1->Text();
  if (server.empty() || server[0] == '[') {
    Form1->Show();
    return;
  }
  sLabel2->SetCaption(kStatusConnecting);
  Form6->Show();
  Application->ProcessMessages();
  // "Exit" chosen meanwhile (here, or during the login that pressed this button): the program
  // is ending, so no engine may start that nobody would stop.
  if (Application->Terminated()) return;
  dos->Stop();
  // Raises the list's index error when the lists have lost the selected entry meanwhile.
  const std::string entry = ServerAddresses->Get(sComboBox1->ItemIndex());
  const std::optional<std::string> address = vk::CheckEngineAddress(entry);
  if (!address) {
    ShowMessageWindow(kAddressRefusedText);
    EnterDisconnectedState();
    return;
  }
  dos->CommandLine = vk::EngineCommandLine(ProgramFolder, EscapedFolder, *address);
  dos->OutputLines = &Memo1->Lines();
  sButton1->SetCaption(kDisconnect);
  sSpeedButton1->SetGrayed(false);
  viArrowEx1->SetColor(clSilver);
  viArrow1->SetColor(clTeal);
  viArrow2->SetColor(clTeal);
  StartProtection1->SetCaption("Stop Protection");
  StartProtection1->SetImageIndex(1);
  tray1->SetIconIndex(0);
  tray1->SetHint("Velkmar - Active");
  tray1->Refresh();
  FRefusalInRun = false;
  ++FRunNumber;
  dos->Execute();
}

void TForm2::sSpeedButton1Click(TObject* Sender) {
  sButton1->Click();
}

void TForm2::StartProtection1Click(TObject* Sender) {
  sButton1->Click();
}

void TForm2::EnterDisconnectedState() {
  sLabel2->SetCaption(kStatusDirect);
  dos->Stop();
  sButton1->SetCaption(kEstablishConnection);
  Form6->Hide();
  sSpeedButton1->SetGrayed(true);
  viArrowEx1->SetColor(clTeal);
  viArrow1->SetColor(clSilver);
  viArrow2->SetColor(clSilver);
  StartProtection1->SetCaption("Start Protection");
  StartProtection1->SetImageIndex(0);
  tray1->SetHint("Velkmar - Inactive");
  tray1->SetIconIndex(1);
  tray1->Refresh();
  sSpeedButton3->Click();
}

void TForm2::dosNewLine(TObject* Sender, const std::string& NewLine, TOutputType OutputType) {
  for (int code : vk::EngineMarkerCodes(NewLine))
    PostToSelf([this, code] { EngineCodeArrived(code); });
}

void TForm2::PostToSelf(std::function<void()> work) {
  PostToWindowThread([alive = std::weak_ptr<char>(FAlive), work = std::move(work)] {
    if (!alive.expired()) work();
  });
}

void TForm2::EngineCodeArrived(int code) {
  if (code == peLoginRefused || code == peServerUnreachable) FRefusalInRun = true;
  Form6->Hide();
  PendingEventCode = code;
}

void TForm2::dosRunEnded(TObject* Sender, const TRunEndInfo& End) {
  if (End.How == reNotStarted) {
    ShowMessageWindow("Velkmar couldn't start OpenVPN: " + End.Reason);
    EnterDisconnectedState();
    return;
  }
  // The engine ended by itself. Codes its last lines handed over may still be on their way:
  // decide behind them, so that a refusal it printed before ending is the one reported.
  PostToSelf([this, run = FRunNumber] {
    if (run != FRunNumber || FRefusalInRun) return;
    if (sButton1->Caption() == kEstablishConnection) return;
    EngineCodeArrived(peEngineEnded);
  });
}

void TForm2::Timer1Timer(TObject* Sender) {
  const int code = std::exchange(PendingEventCode, peNone);
  switch (code) {
    case peLoginRefused:
      ShowMessageWindow(kLoginRefusedText + ServiceBaseUrl);
      EnterDisconnectedState();
      break;
    case peTunnelUp:
      sLabel2->SetCaption(kStatusConnected);
      ShowNotice(2, kTunnelUpCaption, kTunnelUpText);
      sSpeedButton3->Click();
      break;
    case peServerUnreachable:
      ShowMessageWindow(kServerUnreachableText);
      EnterDisconnectedState();
      break;
    case peFirstRunWelcome:
      ShowNotice(4, kWelcomeCaption, kWelcomeText);
      break;
    case peEngineEnded:
      ShowNotice(1, kDisconnectedCaption, kDisconnectedText);
      EnterDisconnectedState();
      break;
    default:
      break;
  }
}
