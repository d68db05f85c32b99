// Loader of RIGTUNE.DTA, its missing-file message block, and the lookup of a
// satellite's frequencies by name.
#include "datafiles/FrequencyTable.h"

#include "program/Program.h"
#include "datafiles/RecordFile.h"
#include "platform/pc/Text.h"

// Reads the 21 records into p.frequencies, overwriting what an earlier call left, and looks up one
// satellite's values there by name. The start-up check calls the loader at each attempt, so a
// repeated call must stay harmless. Values pass through Real48 on assignment, and the lookup
// returns a copy that later loads do not change.
void LoadFrequencyTable(Program& p) {
  RecordFile file;
  RecordBuffer record;
  if (!file.Open(p.platform.FileSystem(), "RIGTUNE.DTA", kFrequencyRecordSize))
    MissingFileBlock(p, "RIGTUNE.DTA",
                     {"Käytä ohjelmaa  RIGTUNE.COM, jolla voi tallentaa kymmenen satelliitin",
                      "taajuuden (yksi taajuus/satelliitti).  Sillä tallennetaan myös tiedot",
                      "vastaanottimen  automaattista viritystä varten,  jos satelliitti käyt-",
                      "tää FSK-lähetettä."});
  for (int i = 0; i < kFrequencyEntries; ++i) {
    // A table shorter than its 21 records is damaged: reported like a bad data file.
    if (!file.Read(i, record)) FatalFileError(p, "RIGTUNE.DTA", "RIGTUNE.COM");
    FrequencyEntry& e = p.frequencies.entries[i];
    // The length byte is at 2 and the characters at 3 to 15, so the flag follows at 16 and the
    // last real ends at byte 40.
    e.rigSatName = text::KeepFirst(ReadShortString(record, 2, 13), 13);
    e.fsk = ReadByte(record, 16) != 0;
    e.uplinkMHz = DecodeFloat48(record, 17);
    e.downlinkMHz = DecodeFloat48(record, 23);
    e.tuneStartMHz = DecodeFloat48(record, 29);
    e.offsetMHz = DecodeFloat48(record, 35) / 1000.0;
  }
  file.Close();
}

SatelliteFrequencies FindSatelliteFrequencies(const FrequencyTable& table, std::string_view satName) {
  SatelliteFrequencies f;
  for (int i = 0; i < kFrequencyEntries; ++i) {
    const FrequencyEntry& e = table.entries[i];
    if (e.rigSatName != satName) continue;
    f.entry = i;
    // Exactly 10.0 leaves pulse tuning off.
    f.pulseTuningOn = e.tuneStartMHz > kFilledInAboveMHz;
    f.tuneStartFreq = e.tuneStartMHz;
    f.uplinkFreq = e.uplinkMHz;
    f.downlinkFreq = e.downlinkMHz;
    f.offsetMHz = e.offsetMHz;
    f.fsk = e.fsk;
    // With duplicate names the lowest record wins.
    break;
  }
  return f;
}
