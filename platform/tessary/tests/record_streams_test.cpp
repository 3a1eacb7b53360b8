// Every stored record reads back what it wrote; every truncation of that form fails and leaves the
// reader's object as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/tessary.h"

namespace {

// Each number and each text has a value of its own, so two fields swapped between writing and
// reading make the records differ. One text is empty and versionMinor is negative, to cover both
// cases.
struct LemmoraRecord {  // the fields of the background-lexicon library's information record
  uint32_t number1 = 1, number2 = 2;
  int32_t versionMajor = 3, versionMinor = -4;
  char text1[256] = "English", text2[256] = "", text3[256] = "t3", text4[256] = "t4", text5[256] = "t5";
  uint32_t number3 = 5, fixedNumber = 6, number4 = 7, number5 = 8;
  char text6[256] = "t6";
  uint32_t checkWord = 9, longestString = 10, largestCount = 11, number6 = 12, libraryNumber = 201;
};

CQxContextSelection Selection(const char* name) {
  return CQxContextSelection(name, "Lexicon", "Model", "Context", "English", "Law");
}

// Anna carries a default selection and a set of two, Bob an empty set, so the nested list is
// streamed both filled and empty.
CQxUserList Users() {
  CQxUser anna("Anna", 1);
  anna.SetDefaultContextSelection(Selection("Default"));
  anna.GetContextSelectionList().Add(Selection("Default"));
  anna.GetContextSelectionList().Add(Selection("Second"));
  CQxUserList users;
  users.Add(anna);
  users.Add(CQxUser("Bob", 0));
  return users;
}

// The first context nests three levels deep: one lexicon holding two language models. The second
// has no lexicon and an empty topic, so a reader also meets an inner list without elements.
CQxContextList Contexts() {
  CQxContext context("Law", CQxTopic("Legal"), CQxLanguage("English"));
  CQxLexiconData lexicon("Law", "Law", "DasUser", 0);
  lexicon.AddLanguageModelData(CQxLanguageModelData("Law", "Law", "DasUser", 0));
  lexicon.AddLanguageModelData(CQxLanguageModelData("Anna's", "Law", "Anna", 7));
  context.GetLexiconDataList().Add(lexicon);
  CQxContextList contexts;
  contexts.Add(context);
  contexts.Add(CQxContext("Empty", CQxTopic(""), CQxLanguage("German")));
  return contexts;
}

// Goes by the type's own operator==, so the round trip checks just the fields which that operator
// compares. ComparisonSeesEveryField tests the operator on changes deep inside users and contexts.
template <class T>
bool Equal(const T& a, const T& b) {
  return a == b;
}

// What a failed read leaves: a record stays as it was; a list is left empty (the lists' rule).
template <class T>
bool EqualAfterFailure(const T& got, const T& poison) {
  // Chosen at compile time: a type whose const objects have a Length() counts as a list and must
  // end up empty. A record type that gains a Length() would be judged by the list rule too.
  if constexpr (requires { got.Length(); }) {
    return got.Length() == 0;
  } else {
    return Equal(got, poison);
  }
}

// Writes value, reads it into a poisoned object, then reads every proper prefix into poisoned objects.
template <class T>
void CheckRoundTrip(const T& value, const T& poison) {
  std::stringstream whole;
  whole << value;
  const std::string bytes = whole.str();
  // Starting from the poison and not from a default object makes a field that the reader forgets
  // to set show up as a difference.
  T back = poison;
  std::istringstream in(bytes);
  in >> back;
  EXPECT_FALSE(in.fail());
  EXPECT_TRUE(Equal(back, value)) << "read back differs";
  // Bytes left unread would be taken for the start of whatever follows in a longer stream. After a
  // failed read tellg gives -1, which fails here as well.
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(bytes.size())) << "the reader must consume the whole form";
  // The cuts run from 0 to one byte less than the whole, so a form of 12 bytes is tried at lengths
  // 0 to 11, the empty stream included.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    T reader = poison;
    std::istringstream partial(bytes.substr(0, cut));
    partial >> reader;
    EXPECT_TRUE(partial.fail()) << "a form cut at " << cut << " of " << bytes.size() << " bytes was accepted";
    if (!EqualAfterFailure(reader, poison)) {
      ADD_FAILURE() << "a failed read at " << cut << " left a half-read object";
      // One report is enough: a reader that leaves half-read objects would otherwise add a failure
      // for nearly each later cut.
      break;
    }
  }
}

TEST(RecordStreamsTest, EveryRecordReadsBackWhatItWrote) {
  {
    SCOPED_TRACE("user list");
    CQxUserList poison;
    poison.Add(CQxUser("Poison", 3));
    CheckRoundTrip(Users(), poison);
  }
  {
    SCOPED_TRACE("context list");
    CQxContextList poison;
    poison.Add(CQxContext("Poison", CQxTopic("p"), CQxLanguage("p")));
    CheckRoundTrip(Contexts(), poison);
  }
  {
    SCOPED_TRACE("language list");
    CQxLanguageList languages, poison;
    languages.Add(CQxLanguage("English"));
    // The byte 0xE4 lies outside ASCII and is negative where char is signed, so this name covers
    // text that is not plain ASCII.
    languages.Add(CQxLanguage("Deutsch \xE4"));
    poison.Add(CQxLanguage("Poison"));
    CheckRoundTrip(languages, poison);
  }
  {
    SCOPED_TRACE("context selection");
    CheckRoundTrip(Selection("Sel"), Selection("Poison"));
  }
  {
    SCOPED_TRACE("recognition dictation");
    CQxUser anna("Anna", 1);
    anna.GetContextSelectionList().Add(Selection("Default"));
    // The poison differs in name, user and selection, so each of the three parts has to be
    // replaced by the read.
    CheckRoundTrip(CQxRecognitionDictation("Letter", anna, Selection("Default")),
                   CQxRecognitionDictation("Poison", CQxUser("P", 0), Selection("Poison")));
  }
  {
    SCOPED_TRACE("transcription data");
    CQxPhoneticTranscriptionData data, poison;
    data.SetLanguageName("English");
    data.SetSttDataPath("C:\\data\\Lemmora\\English\\");
    data.SetLemmoraDataPath("C:\\data\\Lemmora\\English\\English");
    data.SetLemmoraDllFileName("lemmora.dll");
    poison.SetLanguageName("Poison");
    CheckRoundTrip(data, poison);
  }
  {
    SCOPED_TRACE("initial training parameters");
    CQxInitialTrainingParamters parameters, poison;
    parameters.SetLanguageName("English");
    parameters.SetTrainingTextPath("C:\\ITRAIN\\English\\");
    parameters.SetTrainingLexiconFileName("train.lex");
    poison.SetLanguageName("Poison");
    CheckRoundTrip(parameters, poison);
  }
  {
    SCOPED_TRACE("mail settings");
    CQxMailSettings settings, poison;
    settings.SetServer("mail.example.org");
    settings.SetSender("anna@example.org");
    settings.SetRecipient("office@example.org");
    poison.SetServer("poison");
    CheckRoundTrip(settings, poison);
  }
  {
    SCOPED_TRACE("background-lexicon information");
    CQxBackgroundLexiconInfo info, poison;
    info.SetInfo(CQxLemmoraInfo(LemmoraRecord()));
    poison.SetInfo(CQxLemmoraInfo());
    CheckRoundTrip(info, poison);
    // Numbers come back unsigned, so the minor version -4 is expected as 4294967292. Comparing two
    // objects would not notice a getter that returns the wrong field, so these checks compare with
    // the values put into the record.
    EXPECT_EQ(info.GetInfo().GetNumber(CQxLemmoraInfo::VERSION_MINOR), static_cast<uint32_t>(-4));
    EXPECT_EQ(info.GetInfo().GetText(0), CQxString("English"));
    EXPECT_EQ(info.GetInfo().GetNumber(CQxLemmoraInfo::LIBRARY_NUMBER), 201u);
  }
  {
    SCOPED_TRACE("acoustic adaptation status");
    CQxAcAdInfo info, poison;
    info.SetUser("Anna", "English");
    info.SetTraining(1, 0, 61000, 12);
    info.SetNewTraining(3, 9000);
    info.SetBlocksToAdapt(2);
    poison.SetUser("Poison", "p");
    CheckRoundTrip(info, poison);
    // The two states are set to different values, 1 and 0, so getters that answered for each other
    // would fail here though the round trip passed.
    EXPECT_EQ(info.IsTrainingInterrupted(), 1u);
    EXPECT_EQ(info.IsTrainingRunning(), 0u);
  }
}

TEST(RecordStreamsTest, ComparisonSeesEveryField) {
  // Two calls of the builder give equal but separate lists, so the change below touches b alone.
  CQxUserList a = Users(), b = Users();
  EXPECT_TRUE(a == b);
  // Only the topic of Anna's second selection changes, from Law to Other, so the difference must
  // come up through selection, set, user and list.
  b[0].GetContextSelectionList()[1].SetTopicName("Other");
  EXPECT_FALSE(a == b) << "a changed selection of a user must make the lists differ";
  CQxContextList c = Contexts(), d = Contexts();
  // The lexicon in d now has three language models against two in c, while names and list lengths
  // above it still agree.
  d[0].GetLexiconDataList()[0].AddLanguageModelData(CQxLanguageModelData("New", "Law", "Bob", 0));
  EXPECT_FALSE(c == d) << "a language model added deep inside must make the lists differ";
}

}  // namespace
