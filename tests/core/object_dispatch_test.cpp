// Objects: dispatch by name without regard to case over methods and members,
// assignment through "_" names, class handlers for unknown names, inherited
// tables, and "Message not found" for names nobody answers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_records.h"
#include "quellar/core/error.h"
#include "quellar/core/object.h"
#include "quellar/core/value.h"

namespace quellar {
namespace {

using coretest::BaseRecord;

// The tests expect sub code 1004 for a read or a call and 1005 for an assignment. The operation is
// the class name in upper case, then the message in lower case without its leading underscore, as
// in "TSAMPLE: nosuch" for "_NoSuch".
ErrorRecord NotFound(int subCode, const std::string& operation) {
  return BaseRecord(subCode, "Message not found", operation);
}

// Covers members of several kinds, from plain text to a shared object. Table() is public and
// static so that TDerived and TGated can build on it without having an object.
class TSample : public Object {
 public:
  std::string cName = "first";
  int nCount = 0;
  bool lFlag = false;
  Value bOnEvent;
  std::shared_ptr<TSample> oPeer;

  std::string_view className() const override { return "TSample"; }

 protected:
  const Dispatch& dispatchTable() const override { return Table(); }

 public:
  static const Dispatch& Table() {
    // Built once, on the first call, and then shared by all objects of the class, so the entries
    // receive the object as a parameter and must not capture one.
    static const Dispatch table = [] {
      Dispatch d;
      DispatchBuilder<TSample>(d)
          .member("cName", &TSample::cName)
          .member("nCount", &TSample::nCount)
          .member("lFlag", &TSample::lFlag)
          .member("bOnEvent", &TSample::bOnEvent)
          .member("oPeer", &TSample::oPeer)
          .method("Add", [](TSample&, Args& a) { return Arg(a, 0) + Arg(a, 1); })
          .method("Describe", [](TSample& s, Args&) { return Value(s.cName + "/" + std::to_string(s.nCount)); })
          .method("Fire", [](TSample& s, Args& a) { return s.bOnEvent.call(a); });
      return d;
    }();
    return table;
  }
};

// Answers unknown names as fields of a row held in a case-insensitive hash,
// as the query and row objects do.
class TFields : public Object {
 public:
  Value hRow = Value::NewHash(true);

  std::string_view className() const override { return "TFields"; }

 protected:
  const Dispatch& dispatchTable() const override {
    static const Dispatch table = [] {
      Dispatch d;
      DispatchBuilder<TFields>(d).member("hRow", &TFields::hRow);
      return d;
    }();
    return table;
  }
  // Reads and assignments meet at one key with a leading underscore: "_Price" loses its underscore
  // and gets it back, "PRICE" gains one, and the hash folds the case. An assignment creates the
  // field when it is absent; a read of an absent field goes on to the base class, which raises
  // "Message not found".
  Value unknownMessage(std::string_view name, Args& args) override {
    // The emptiness test must come first, because name[0] on an empty string_view is undefined.
    bool assign = !name.empty() && name[0] == '_';
    Value key("_" + std::string(assign ? name.substr(1) : name));
    if (assign) {
      hRow.put(key, Arg(args, 0));
      return Arg(args, 0);
    }
    // Asking for the position first keeps an absent field from raising a bound error in get; the
    // caller is to see only "Message not found".
    if (hRow.keyPos(key)) return hRow.get(key);
    return Object::unknownMessage(name, args);
  }
};

// Passes unknown messages to a worker, as the export driver does.
class TDriver : public Object {
 public:
  std::shared_ptr<TSample> oWorker = std::make_shared<TSample>();

  std::string_view className() const override { return "TDriver"; }

 protected:
  const Dispatch& dispatchTable() const override {
    static const Dispatch table = [] {
      Dispatch d;
      DispatchBuilder<TDriver>(d).member("oWorker", &TDriver::oWorker);
      return d;
    }();
    return table;
  }
  // The name goes on with its underscore, so assignments reach the worker as well as reads and
  // calls. A name the worker does not know is raised by the worker's own send, under its class
  // name.
  Value unknownMessage(std::string_view name, Args& args) override { return oWorker->send(name, args); }
};

// Inherits the sample's table, replaces one method and adds a member.
class TDerived : public TSample {
 public:
  std::string cExtra = "extra";

  std::string_view className() const override { return "TDerived"; }

 protected:
  const Dispatch& dispatchTable() const override {
    static const Dispatch table = [] {
      Dispatch d;
      DispatchBuilder<TDerived>(d).member("cExtra", &TDerived::cExtra).method("Describe", [](TDerived& s, Args&) {
        return Value("derived " + s.cName);
      });
      // Entries already in d win over inherited ones, so Describe stays the derived version, and
      // the base's members are listed after cExtra. The inherited entries work on a TDerived
      // because it is a TSample.
      d.inherit(TSample::Table());
      return d;
    }();
    return table;
  }
};

// Methods registered from member functions and typed callables: each
// parameter filled from the argument at its position, each result a Value.
class TTyped : public Object {
 public:
  // One value for all objects of the class: an assignment through one object is read back through
  // another. It outlives each test, so a test must not count on it being NIL.
  static Value nShared;
  // Does not keep the owner alive; once the owner is gone the member reads as NIL.
  std::weak_ptr<TSample> oOwner;
  std::string cLast;

  Value Second(const Value&, const Value& second) { return second; }
  int64_t Length(const std::string& text) const { return static_cast<int64_t>(text.size()); }
  bool IsNil(const Value& v) { return v.isNil(); }
  void Remember(const std::string& text) { cLast = text; }
  std::string Last() const { return cLast; }
  std::shared_ptr<TSample> Nobody() { return nullptr; }
  // Sets the flag its caller handed over, when one was handed over.
  bool Stop(Value* flag) {
    // The pointer is null when the call passed no argument, so it must be tested before the flag
    // is written.
    if (flag != nullptr) *flag = Value(true);
    return flag != nullptr;
  }
  int Count(Args& args) { return static_cast<int>(args.size()); }

  std::string_view className() const override { return "TTyped"; }

 protected:
  const Dispatch& dispatchTable() const override {
    static const Dispatch table = [] {
      Dispatch d;
      DispatchBuilder<TTyped>(d)
          .member("nShared", &TTyped::nShared)
          .member("oOwner", &TTyped::oOwner)
          .method("Second", &TTyped::Second)
          .method("Length", &TTyped::Length)
          .method("IsNil", &TTyped::IsNil)
          .method("Remember", &TTyped::Remember)
          .method("Last", &TTyped::Last)
          .method("Nobody", &TTyped::Nobody)
          .method("Stop", &TTyped::Stop)
          .method("Count", &TTyped::Count)
          .method("Twice", [](TTyped& t, const std::string& text) { return t.Length(text) * 2; });
      return d;
    }();
    return table;
  }
};

Value TTyped::nShared;

TEST(ObjectDispatch, MethodsFromMemberFunctions) {
  RecordingErrorHandler errors;
  auto o = std::make_shared<TTyped>();
  struct Case {
    const char* name;
    Args args;
    Value want;
  };
  // One object serves all cases in order: "Last" returns "kept" only because "Remember" ran before
  // it. Missing arguments are filled with the parameter type's empty value and surplus ones are
  // dropped. "Twice" of "abc" is 3 * 2 = 6.
  const Case cases[] = {
      {"Second", {Value(1), Value("b")}, Value("b")},
      {"second", {Value(1)}, Value()},
      {"SECOND", {Value(1), Value(2), Value("ignored")}, Value(2)},
      {"Length", {Value("four")}, Value(4)},
      {"Length", {}, Value(0)},
      {"IsNil", {}, Value(true)},
      {"IsNil", {Value(0)}, Value(false)},
      {"Remember", {Value("kept")}, Value()},
      {"Last", {}, Value("kept")},
      {"Nobody", {}, Value()},
      {"Stop", {}, Value(false)},
      {"Stop", {Value(false)}, Value(true)},
      {"Count", {Value(1), Value(2), Value(3)}, Value(3)},
      {"Twice", {Value("abc")}, Value(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o->send(c.name, c.args), c.want);
  }
  EXPECT_TRUE(errors.records().empty());
}

TEST(ObjectDispatch, SharedAndBackReferenceMembers) {
  RecordingErrorHandler errors;
  auto a = std::make_shared<TTyped>();
  auto b = std::make_shared<TTyped>();
  a->send("_nShared", {Value(5)});
  EXPECT_EQ(b->send("nShared"), Value(5));
  auto owner = std::make_shared<TSample>();
  a->send("_oOwner", {Value(owner)});
  EXPECT_EQ(a->send("oOwner"), Value(owner));
  // This drops the last strong reference, since the Values passed above were temporaries, so the
  // weak member expires and the next read gives NIL.
  owner.reset();
  EXPECT_TRUE(a->send("oOwner").isNil());
  EXPECT_EQ(a->memberNames(), (std::vector<std::string>{"nShared", "oOwner"}));
  EXPECT_TRUE(errors.records().empty());
}

TEST(ObjectDispatch, NamesInAnyCase) {
  RecordingErrorHandler errors;
  auto o = std::make_shared<TSample>();
  o->nCount = 3;
  struct Case {
    const char* name;
    Args args;
    Value want;
  };
  // The underscore, not the presence of arguments, makes a message an assignment, so "cname" with
  // an argument still reads. The null oPeer reads as NIL.
  const Case cases[] = {
      {"cName", {}, Value("first")},
      {"CNAME", {}, Value("first")},
      {"cname", {Value("arguments are ignored by a read")}, Value("first")},
      {"NCOUNT", {}, Value(3)},
      {"lflag", {}, Value(false)},
      {"add", {Value(2), Value(3)}, Value(5)},
      {"ADD", {Value("a"), Value("b")}, Value("ab")},
      {"Describe", {}, Value("first/3")},
      {"oPeer", {}, Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o->send(c.name, c.args), c.want);
  }
  EXPECT_TRUE(errors.records().empty());
}

TEST(ObjectDispatch, AssignmentThroughUnderscoreNames) {
  RecordingErrorHandler errors;
  auto o = std::make_shared<TSample>();
  auto peer = std::make_shared<TSample>();
  EXPECT_EQ(o->send("_CNAME", {Value("second")}), Value("second"));
  EXPECT_EQ(o->cName, "second");
  EXPECT_EQ(o->send("_nCount", {Value(7)}), Value(7));
  EXPECT_EQ(o->nCount, 7);
  o->send("_lFlag", {Value(true)});
  EXPECT_TRUE(o->lFlag);
  o->send("_oPeer", {Value(peer)});
  EXPECT_EQ(o->oPeer, peer);
  // An assignment without an argument assigns NIL.
  o->send("_oPeer");
  EXPECT_EQ(o->oPeer, nullptr);
  // Stored as a Value, the callback is run by the Fire method, which hands its own arguments on:
  // 21 * 2 = 42.
  o->send("_bOnEvent", {Value::NewCallback([](Args& a) { return Arg(a, 0) * Value(2); })});
  EXPECT_EQ(o->send("fire", {Value(21)}), Value(42));
  EXPECT_TRUE(errors.records().empty());
}

TEST(ObjectDispatch, UnknownNamesRaiseMessageNotFound) {
  RecordingErrorHandler errors;
  auto o = std::make_shared<TSample>();
  EXPECT_TRUE(o->send("NoSuch").isNil());
  EXPECT_TRUE(o->send("nosuch", {Value(1)}).isNil());
  EXPECT_TRUE(o->send("_NoSuch", {Value(1)}).isNil());
  // A method cannot be assigned.
  EXPECT_TRUE(o->send("_Describe", {Value(1)}).isNil());
  EXPECT_TRUE(o->send("").isNil());
  EXPECT_EQ(o->cName, "first");
  // Each record comes from one send, in order. "_Describe" is reported as a failed assignment
  // (1005) although Describe exists, because a method has no setter.
  EXPECT_EQ(errors.records(),
            (std::vector<ErrorRecord>{NotFound(1004, "TSAMPLE: nosuch"), NotFound(1004, "TSAMPLE: nosuch"),
                                      NotFound(1005, "TSAMPLE: nosuch"), NotFound(1005, "TSAMPLE: describe"),
                                      NotFound(1004, "TSAMPLE: ")}));
}

TEST(ObjectDispatch, ClassHandlerTakesUnknownNamesAsFields) {
  RecordingErrorHandler errors;
  auto row = std::make_shared<TFields>();
  EXPECT_EQ(row->send("_Price", {Value(5)}), Value(5));
  EXPECT_EQ(row->send("PRICE"), Value(5));
  EXPECT_EQ(row->send("price"), Value(5));
  EXPECT_EQ(row->hRow.keyPos(Value("_price")), 1u);
  EXPECT_TRUE(errors.records().empty());
  EXPECT_TRUE(row->send("Missing").isNil());
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{NotFound(1004, "TFIELDS: missing")});
}

TEST(ObjectDispatch, ForwardingToAWorker) {
  RecordingErrorHandler errors;
  auto driver = std::make_shared<TDriver>();
  EXPECT_EQ(driver->send("_cName", {Value("via driver")}), Value("via driver"));
  EXPECT_EQ(driver->oWorker->cName, "via driver");
  EXPECT_EQ(driver->send("Describe"), Value("via driver/0"));
  // The worker, not the driver, reports a name nobody knows.
  driver->send("NoSuch");
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{NotFound(1004, "TSAMPLE: nosuch")});
}

TEST(ObjectDispatch, InheritedTable) {
  RecordingErrorHandler errors;
  auto d = std::make_shared<TDerived>();
  EXPECT_EQ(d->send("cextra"), Value("extra"));
  EXPECT_EQ(d->send("CNAME"), Value("first"));
  EXPECT_EQ(d->send("describe"), Value("derived first"));
  EXPECT_EQ(d->send("Add", {Value(1), Value(1)}), Value(2));
  // Own members come first, then the base's in the order they were registered; the methods are not
  // listed.
  EXPECT_EQ(d->memberNames(), (std::vector<std::string>{"cExtra", "cName", "nCount", "lFlag", "bOnEvent", "oPeer"}));
  d->send("_nosuch", {Value(1)});
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{NotFound(1005, "TDERIVED: nosuch")});
}

TEST(ObjectDispatch, MembersAndEmptiness) {
  auto o = std::make_shared<TSample>();
  EXPECT_EQ(o->memberCount(), 5u);
  EXPECT_EQ(o->memberNames(), (std::vector<std::string>{"cName", "nCount", "lFlag", "bOnEvent", "oPeer"}));
  EXPECT_FALSE(Value(o).empty());
  EXPECT_EQ(Value(o).code(), 'O');
  EXPECT_EQ(Value(o).as<TSample>(), o);
  EXPECT_EQ(Value(o).as<TFields>(), nullptr);
}

TEST(ObjectDispatch, SendToAValue) {
  RecordingErrorHandler errors;
  auto o = std::make_shared<TSample>();
  EXPECT_EQ(Send(Value(o), "cName"), Value("first"));
  // Sending to something that is not an object gives NIL without an error, unlike an unknown name
  // sent to an object.
  EXPECT_TRUE(Send(Value("not an object"), "cName").isNil());
  EXPECT_TRUE(Send(Value(), "cName").isNil());
  EXPECT_TRUE(errors.records().empty());
}

TEST(ObjectDispatch, UnknownNameInsideAGuardedRegionAbandonsIt) {
  auto o = std::make_shared<TSample>();
  // No recording handler is in place here, so the error raised by send leaves the lambda at once.
  // The assignment after it does not run, and RunGuarded returns the record.
  std::optional<ErrorRecord> abandoned = RunGuarded([&] {
    o->send("Nope");
    o->cName = "not reached";
  });
  ASSERT_TRUE(abandoned.has_value());
  EXPECT_EQ(*abandoned, NotFound(1004, "TSAMPLE: nope"));
  EXPECT_EQ(o->cName, "first");
}

// A table made by DispatchTableOf with a gate: the base's entries first, its
// own over them, and every call of its own, by any route, through the gate,
// which sees the member's name as registered.
class TGated : public TSample {
 public:
  std::string cExtra = "extra";
  // Static, so it collects names for all TGated objects; the full list compared in the test holds
  // only while nothing else sends to a TGated.
  static std::vector<std::string> gated;

  std::string_view className() const override { return "TGated"; }

 protected:
  const Dispatch& dispatchTable() const override {
    return DispatchTableOf<TGated>(
        [](DispatchBuilder<TGated>& b) {
          // nLength stores nothing of its own: reading gives the length of cExtra, and assigning 5
          // rewrites cExtra to "xxxxx". cShout is registered without a setter.
          b.member("cExtra", &TGated::cExtra)
              .property(
                  "nLength", [](TGated& g) { return Value(static_cast<long long>(g.cExtra.size())); },
                  [](TGated& g, const Value& v) { g.cExtra.assign(static_cast<size_t>(v.asInt()), 'x'); })
              .property("cShout", [](TGated& g) { return Value(g.cExtra + "!"); })
              .method("Describe", [](TGated& g, Args&) { return Value("gated " + g.cName); });
        },
        &TSample::Table(),
        [](Object& self, std::string_view member, const std::function<Value()>& body) {
          // Noted before the decision, so a call the gate refuses is listed too.
          gated.emplace_back(member);
          // body performs the read, assignment or method; when it is not called, the object stays
          // unchanged. The cast holds because the gate guards only entries of TGated itself.
          return static_cast<TGated&>(self).nCount < 0 ? Value("closed") : body();
        });
  }
};

std::vector<std::string> TGated::gated;

TEST(DispatchTableOf, EveryEntryOfItsOwnPassesTheGate) {
  RecordingErrorHandler errors;
  auto o = std::make_shared<TGated>();
  EXPECT_EQ(o->send("describe"), Value("gated first"));
  EXPECT_EQ(o->send("CEXTRA"), Value("extra"));
  EXPECT_EQ(o->send("_cExtra", {Value("abc")}), Value("abc"));
  EXPECT_EQ(o->send("nLength"), Value(3));
  EXPECT_EQ(o->send("_nLength", {Value(5)}), Value(5));
  EXPECT_EQ(o->cExtra, "xxxxx");
  EXPECT_EQ(o->send("cShout"), Value("xxxxx!"));
  EXPECT_EQ(o->send("Add", {Value(1), Value(2)}), Value(3));  // the base's, not gated
  o->nCount = -1;
  EXPECT_EQ(o->send("Describe"), Value("closed"));
  // The assignment still answers with the value that was sent, though the gate returned "closed"
  // and the setter did not run; only cExtra shows that it was refused.
  EXPECT_EQ(o->send("_cExtra", {Value("kept out")}), Value("kept out"));
  EXPECT_EQ(o->cExtra, "xxxxx");
  // The gate sees registered spellings, so "describe" is noted as "Describe", and a read and an
  // assignment of cExtra both as "cExtra". Add is missing because it belongs to the base table.
  EXPECT_EQ(TGated::gated, (std::vector<std::string>{"Describe", "cExtra", "cExtra", "nLength", "nLength", "cShout",
                                                     "Describe", "cExtra"}));
  const std::vector<std::string> own = {"cExtra", "nLength", "cShout"};
  std::vector<std::string> names = o->memberNames();
  ASSERT_GE(names.size(), own.size());
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), own);
  EXPECT_EQ(names.front(), "cName");
  EXPECT_TRUE(errors.records().empty());
}

TEST(Dispatch, ReplacingEntriesKeepsMemberNamesRight) {
  // Names are compared without regard to case, so "CA" replaces the entry of "cA" while the list
  // keeps the first spelling once. The method "cb" replaces the member "cB", which must then leave
  // the list.
  Dispatch d;
  d.addMember(
      "cA", [](Object&) { return Value("a"); }, [](Object&, const Value&) {});
  d.addMember(
      "CA", [](Object&) { return Value("A"); }, [](Object&, const Value&) {});
  d.addMember(
      "cB", [](Object&) { return Value("b"); }, [](Object&, const Value&) {});
  d.addMethod("cb", [](Object&, Args&) { return Value("method"); });
  EXPECT_EQ(d.memberNames(), std::vector<std::string>{"cA"});
  ASSERT_NE(d.find("ca"), nullptr);
  EXPECT_TRUE(d.find("ca")->get != nullptr);
  ASSERT_NE(d.find("CB"), nullptr);
  EXPECT_TRUE(d.find("CB")->method != nullptr);
  EXPECT_EQ(d.find("cc"), nullptr);
}

}  // namespace
}  // namespace quellar
