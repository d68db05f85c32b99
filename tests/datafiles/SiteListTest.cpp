// The station choice: the list, the accepted answers, the confirmation, the
// position typed by hand, and the ends of the run for missing files.
#include <gtest/gtest.h>

#include <cmath>

#include "DataFileFixtures.h"
#include "datafiles/SiteList.h"
#include "platform/pc/Text.h"

namespace {

using datafile_test::DirRun;
using testing_support::ExitOf;
using datafile_test::SiteValues;

const SiteValues kEspoo{"Espoo", 60.2055, 24.6559, 99.6};
const SiteValues kLong{"Kilpisjärvi-tun", 69.0467, 20.7917, 1500};  // 15 characters
const SiteValues kOulu{"Oulu", 65.0121, 25.4651, 15};

struct StationRun : DirRun {
  StationRun(const Variant& v, const std::vector<SiteValues>& sites, bool useFirstSite = false) : DirRun(v) {
    Write("XPMODES.DTA", datafile_test::ModeFileBytes(v.modeRecordSize, useFirstSite));
    std::vector<SiteValues> cp437 = sites;
    for (SiteValues& s : cp437) s.name = text::Dos(s.name);
    Write("SITELIST.DTA", datafile_test::SiteListBytes(cp437));
  }
  int Choose(const std::string& keys) {
    run->rig.keys->Type(keys);
    return ExitOf([&] { ChooseStation(P()); });
  }
  void ExpectStation(const SiteValues& s) {
    const Station& st = P().station;
    EXPECT_NEAR(st.latitude, s.latitudeDeg / 57.295779, 1e-11);
    EXPECT_NEAR(st.longitude, s.longitudeDeg / 57.295779, 1e-11);
    EXPECT_NEAR(st.height, s.heightM / 1000, 1e-12);
    EXPECT_NEAR(st.sinLatitude, std::sin(st.latitude), 1e-11);
    EXPECT_NEAR(st.cosLongitude, std::cos(st.longitude), 1e-11);
  }
};

TEST(ChooseStation, ListShowsRecordNumbersAndAcceptsOnlyThem) {
  for (const Variant* v : {&kMirvalo, &kOrvela}) {
    SCOPED_TRACE(v->name);
    StationRun r(*v, {kEspoo, {"", 0, 0, 0}, kOulu, {"X", 1, 1, 1}});
    // 2 is the empty slot, 4 a one-letter name, 7 and 4294967297 (1 if wrapped
    // to 32 bits) out of range, "kaksi" no number.
    ASSERT_EQ(r.Choose("2\r4\r7\r4294967297\rkaksi\r3\r"), -1);
    EXPECT_EQ(r.run->rig.keys->KeysLeft(), 0u);
    r.ExpectStation(kOulu);
    // ORVELA writes the confirmation over the list, MIRVALO clears the screen first.
    EXPECT_EQ(r.Row(7).empty(), v->IsMirvalo());
    EXPECT_EQ(r.Row(10), "Asemapaikka: Oulu");
    EXPECT_EQ(r.Row(12).substr(0, 24), "Leveysaste       65.0121");
  }
}

TEST(ChooseStation, ListAndPromptBeforeTheAnswer) {
  for (const Variant* v : {&kMirvalo, &kOrvela}) {
    SCOPED_TRACE(v->name);
    StationRun r(*v, {kEspoo, {"", 0, 0, 0}, kLong});
    r.run->rig.keys->Type("9\r");  // refused; then the keys run out and the run ends
    EXPECT_NE(ExitOf([&] { ChooseStation(r.P()); }), -1);
    EXPECT_EQ(r.Row(7), "Asemapaikkatiedosto  \"SITELIST.DTA\"  sisältää seuraavien vaihtoehtoisten");
    EXPECT_EQ(r.Row(8), "asemapaikkojen tiedot:");
    EXPECT_EQ(r.Row(10), "1 Espoo   3 Kilpisjärvi-tun");
    EXPECT_EQ(r.P().platform.Screen().AttrAt(3, 10) & 0x0F, 11);
    EXPECT_EQ(r.P().platform.Screen().AttrAt(11, 10) & 0x0F, 14);  // back to yellow after a name
    EXPECT_EQ(r.Row(12), v->IsOrvela() ? "Valitse asemapaikan numero tai muu paikka <0>" : "Valitse asemapaikan numero");
    EXPECT_EQ(r.Row(14), "Valinta ?");
  }
}

TEST(ChooseStation, ConfirmationRoundsTheHeightAndCutsTheName) {
  struct Case { SiteValues site; std::string name, latitude, longitude, height; };
  const Case cases[] = {
      {kEspoo, "Espoo", "Leveysaste       60.2055", "Pituusaste       24.6559", "Korkeus merestä 100 m"},
      {kLong, "Kilpisjärvi-t", "Leveysaste       69.0467", "Pituusaste       20.7917", "Korkeus merestä 1500 m"},
      {{"Etelä", -33.9, -18.4, 0}, "Etelä", "Leveysaste      -33.9000", "Pituusaste      -18.4000",
       "Korkeus merestä   0 m"},
  };
  for (const Case& c : cases) {
    StationRun r(kMirvalo, {c.site});
    const int64_t before = r.P().platform.MonotonicMs();
    ASSERT_EQ(r.Choose("1\r"), -1);
    EXPECT_EQ(r.Row(10), "Asemapaikka: " + c.name);
    EXPECT_EQ(r.Row(12), c.latitude);
    EXPECT_EQ(r.Row(13), c.longitude);
    EXPECT_EQ(r.Row(14), c.height);
    EXPECT_GE(r.P().platform.MonotonicMs() - before, 2000);
  }
}

TEST(ChooseStation, FirstSiteFlagTakesRecordZeroWithoutAsking) {
  StationRun r(kOrvela, {kOulu, kEspoo}, true);
  const int64_t before = r.P().platform.MonotonicMs();
  ASSERT_EQ(r.Choose(""), -1);
  r.ExpectStation(kOulu);
  EXPECT_EQ(r.Row(7), "");
  EXPECT_EQ(r.Row(10), "Asemapaikka: Oulu");
  EXPECT_GE(r.P().platform.MonotonicMs() - before, 2000);

  // The flag with an empty first slot shows the list instead of taking nothing.
  StationRun empty(kOrvela, {{"", 0, 0, 0}, kEspoo}, true);
  ASSERT_EQ(empty.Choose("2\r"), -1);
  empty.ExpectStation(kEspoo);
}

TEST(ChooseStation, OrvelaTakesAPositionTypedByHand) {
  StationRun r(kOrvela, {kEspoo, kOulu, kLong});
  // No range check: a latitude above 90 is used as typed. A line that is not a number asks again.
  ASSERT_EQ(r.Choose("0\rpohjoinen\r95.5\r-10.25\r120\r"), -1);
  r.ExpectStation({"", 95.5, -10.25, 120});
  // The prompts go over the list without clearing it: what they do not cover
  // stays, and a refused answer is blanked only as far as it was typed.
  EXPECT_EQ(r.Row(7), "Asemapaikkatiedosto  \"SITELIST.DTA\"  sisältää seuraavien vaihtoehtoisten");
  EXPECT_EQ(r.Row(8), "Anna sijainti desimaaliluvuin.");
  EXPECT_EQ(r.Row(10), "Leveys (pohj + etelä -) ? 95.5     n");  // 1 Espoo   2 Oulu   3 Kilpisjärvi-tun
  EXPECT_EQ(r.Row(11), "Pituus (itä  + länsi -) ? -10.25");
  EXPECT_EQ(r.Row(12), "Korkeus merestä m       ? 120i muu paikka <0>");

  // With no site in the list, 0 is still possible.
  StationRun none(kOrvela, {});
  ASSERT_EQ(none.Choose("1\r0\r1\r2\r3\r"), -1);
  none.ExpectStation({"", 1, 2, 3});
}

TEST(ChooseStation, MirvaloRefusesZeroAndNegativeAnswers) {
  StationRun r(kMirvalo, {kEspoo});
  ASSERT_EQ(r.Choose("0\r-1\r1\r"), -1);
  r.ExpectStation(kEspoo);
  EXPECT_EQ(r.run->rig.keys->KeysLeft(), 0u);
}

TEST(ChooseStation, MissingFilesAndAnEmptyListEndTheRun) {
  struct Case { const Variant* variant; const char* removed; std::vector<SiteValues> sites; std::string file, tool; };
  const Case cases[] = {
      {&kOrvela, "XPMODES.DTA", {kEspoo}, "XPMODES.DTA", "XPMODES.COM"},
      {&kMirvalo, "SITELIST.DTA", {kEspoo}, "SITELIST.DTA", "SITELIST.COM"},
      {&kMirvalo, "", {}, "SITELIST.DTA", "SITELIST.COM"},  // nothing could ever be chosen
  };
  for (const Case& c : cases) {
    StationRun r(*c.variant, c.sites);
    if (*c.removed) r.Remove(c.removed);
    EXPECT_EQ(r.Choose(""), 1) << c.file;
    EXPECT_EQ(r.Row(12), "         Tiedosto " + c.file + " puuttuu tai on virheellinen");
    EXPECT_EQ(r.Row(14), "         Käytä ohjelmaa " + c.tool);
  }
  // A mode file without all seven schedule records is damaged, in either
  // program: it is refused here, not when a satellite is taken later.
  struct Short { const Variant* variant; size_t bytes; } shorts[] = {
      {&kOrvela, 788}, {&kOrvela, 6 * 789}, {&kMirvalo, 6 * 67}, {&kMirvalo, 7 * 67 - 1}};
  for (const Short& c : shorts) {
    StationRun shortModes(*c.variant, {kEspoo});
    shortModes.Write("XPMODES.DTA", std::vector<uint8_t>(c.bytes, 0));
    EXPECT_EQ(shortModes.Choose("1\r"), 1) << c.bytes;
    EXPECT_EQ(shortModes.Row(12), "         Tiedosto XPMODES.DTA puuttuu tai on virheellinen");
    EXPECT_EQ(shortModes.Row(14), "         Käytä ohjelmaa XPMODES.COM");
  }
}

}  // namespace
