#pragma once

// Large, realistic inputs for the benchmarks: 3D pointlists of any size and
// reference nodelists, CR LF lines, made-up names and phone numbers. The same
// arguments always give the same bytes.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace korvane::bench {

class NameSource {
 public:
  explicit NameSource(std::uint32_t seed) : random_(seed) {}

  std::size_t below(std::size_t limit) { return random_() % limit; }

  std::string systemName() {
    static const char* const first[] = {"Kitchen", "Attic",  "Garden", "Harbour", "Night",
                                        "Silver",  "Old",    "River",  "Mill",    "Tower",
                                        "Cellar",  "Forest", "Dune",   "Lantern"};
    static const char* const second[] = {"Box", "Point", "BBS", "Mail", "Desk", "Owl", "Link", "Corner"};
    return std::string(pick(first)) + "_" + pick(second);
  }
  std::string personName() {
    static const char* const first[] = {"Anna", "Bernd", "Clara", "Dirk",  "Eva",  "Frank", "Greta",
                                        "Hans", "Ida",   "Jonas", "Karin", "Lutz", "Mira",  "Ole"};
    static const char* const last[] = {"Brook", "Feldmann", "Korn", "Lenz", "Olm",     "Sand",
                                       "Tide",  "Ufer",     "Vale", "Wend", "Hartwig", "Stein"};
    return std::string(pick(first)) + "_" + pick(last);
  }
  std::string town() {
    static const char* const towns[] = {"Leipzig",        "Lindenau",    "Kleinbach", "Seehafen",
                                        "Altmark",        "Wanzleben",   "Cottbus",   "Magdeburg",
                                        "Hamburg_Altona", "Schoenebeck", "Dessau",    "Halle_Saale"};
    return pick(towns);
  }
  std::string speed() {
    static const char* const speeds[] = {"9600", "14400", "28800", "33600"};
    return pick(speeds);
  }
  // Flags as sysops write them, some in lower case.
  std::string flags() {
    static const char* const flags[] = {"XA,V34",       "CM,XA,V34,V42B", "XA,V32B,V42B", "v34,xa",
                                        "CM,XA,V34,VFC", "XA",             "CM,XA,X75,ISDN"};
    return pick(flags);
  }
  // A number no other call returns: seven digits after one of the area codes.
  std::string uniquePhone() {
    static const char* const areas[] = {"30", "40", "341", "355", "391", "3571", "39209"};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07u", static_cast<unsigned>(phoneCounter_++ % 10000000));
    return std::string("49-") + pick(areas) + "-" + digits;
  }

 private:
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[below(N)];
  }
  std::mt19937 random_;
  std::uint32_t phoneCounter_ = 1000000;
};

inline void appendLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

struct PointlistFigures {
  std::size_t bosses = 0;
  std::size_t points = 0;
};

// A 3D pointlist of at least targetBytes: a comment header, a Zone line, then
// bosses with 5 to 15 points each (10 on average); a point shares its boss's
// phone, has its own or is unpublished. Every boss is accepted and every
// point converted under the phone policy "Y".
inline PointlistFigures generatePointlist(std::string& out, std::size_t targetBytes) {
  NameSource names(345);
  PointlistFigures figures;
  appendLine(out, ";A Points24 -- generated benchmark pointlist for Zone 2 -- Day number 1");
  appendLine(out, ";A every system, name and phone number is made up");
  appendLine(out, ";");
  appendLine(out, "Zone,2,Europe_Points,Europe,Zone_Point_Desk,-Unpublished-,300");
  while (out.size() < targetBytes) {
    const std::size_t boss = figures.bosses++;
    const std::string bossPhone = names.uniquePhone();
    const std::string town = names.town();
    appendLine(out, "Host," + std::to_string(20000 + boss % 40000) + "," + std::to_string(2401 + boss / 300 % 60000) +
                        "/" + std::to_string(1 + boss % 300) + "," + town + "," + names.personName() + "," +
                        bossPhone + ",33600," + names.flags());
    const std::size_t points = 5 + names.below(11);
    for (std::size_t point = 1; point <= points; ++point, ++figures.points) {
      const std::size_t kind = names.below(20);
      const std::string phone = kind < 8 ? bossPhone : kind < 17 ? names.uniquePhone() : "-Unpublished-";
      appendLine(out, "," + std::to_string(point) + "," + names.systemName() + "," + town + "," +
                          names.personName() + "," + phone + "," + names.speed() + "," + names.flags());
    }
  }
  return figures;
}

// A 3D pointlist of one boss and as many points as take it to at least
// targetBytes, made about a megabyte at a time and handed to take(piece): a
// list of gigabytes is never held whole. The points are converted under the
// phone policy "Y" as those of generatePointlist. Returns how many there are.
template <class Take>
std::size_t generateOneBossPointlist(std::size_t targetBytes, const Take& take) {
  constexpr std::size_t kPiece = 1 << 20;
  NameSource names(720);
  std::string piece;
  appendLine(piece, ";A Points24 -- generated benchmark pointlist of one boss -- Day number 1");
  appendLine(piece, "Zone,2,Europe_Points,Europe,Zone_Point_Desk,-Unpublished-,300");
  const std::string bossPhone = names.uniquePhone();
  const std::string town = names.town();
  appendLine(piece, "Host,20000,2401/1," + town + "," + names.personName() + "," + bossPhone + ",33600,CM,XA,V34");
  std::size_t handed = 0;
  std::size_t points = 0;
  while (handed + piece.size() < targetBytes) {
    const std::size_t kind = names.below(20);
    const std::string phone = kind < 8 ? bossPhone : kind < 17 ? names.uniquePhone() : "-Unpublished-";
    appendLine(piece, "," + std::to_string(1 + points++ % 32767) + "," + names.systemName() + "," + town + "," +
                          names.personName() + "," + phone + "," + names.speed() + "," + names.flags());
    if (piece.size() >= kPiece) {
      take(piece);
      handed += piece.size();
      piece.clear();
    }
  }
  take(piece);
  return points;
}

// A reference nodelist of at least targetBytes for zone 2 (then a little of
// zone 3), ending with Ctrl-Z. Returns the phones of its ordinary nodes in
// file order; each occurs on exactly one line.
inline std::vector<std::string> generateNodelist(std::string& out, std::size_t targetBytes) {
  NameSource names(123);
  std::vector<std::string> nodePhones;
  appendLine(out, ";A Friday, December 11, 1998 -- Day number 345 : 00000");
  appendLine(out, ";A generated benchmark nodelist; every system, name and phone number is made up");
  appendLine(out, ";");
  appendLine(out, "Zone,2,Europe_Coordinator,Brussels,Zed_Vanmeer,32-2-5550200,9600,CM,XA,V32B,V42B");
  appendLine(out, "Region,24,Germany_East,Leipzig,Rita_Reger,49-341-5550024,33600,CM,XA,V34,V42B");
  for (int net = 2401; out.size() < targetBytes; ++net) {
    const std::string town = names.town();
    appendLine(out, ";");
    appendLine(out, "Host," + std::to_string(net) + ",Net_" + std::to_string(net) + "," + town + "," +
                        names.personName() + "," + names.uniquePhone() + ",33600,CM,XA,V34,V42B");
    appendLine(out, "Hub,100," + names.systemName() + "," + town + "," + names.personName() + "," +
                        names.uniquePhone() + ",33600,CM,XA,V34");
    for (int node = 101; node <= 160; ++node) {
      nodePhones.push_back(names.uniquePhone());
      appendLine(out, "," + std::to_string(node) + "," + names.systemName() + "," + town + "," +
                          names.personName() + "," + nodePhones.back() + "," + names.speed() + "," +
                          names.flags());
    }
  }
  appendLine(out, "Zone,3,Australasia_Coordinator,Sydney,Ian_Southern,61-2-5550300,9600,CM,XA,V32B");
  appendLine(out, "Host,712,Sydney_Net,Sydney,Bruce_Harbour,61-2-5550712,33600,CM,XA,V34");
  out += '\x1a';
  return nodePhones;
}

// A reference nodelist of at least targetBytes made of Zone lines, each
// followed by one node: the zones 1 to 1000 over and over, so that each zone
// has many stretches. With onePhone every line carries the same phone, as a
// planted nodelist may; otherwise each line has its own. Either way the lines
// are the same length and every line has its own system name. Returns the
// phone of the last line of zone 2.
inline std::string generateZoneLinesNodelist(std::string& out, std::size_t targetBytes, bool onePhone) {
  NameSource names(877);
  const std::string sharedPhone = names.uniquePhone();
  std::string zoneTwoPhone;
  appendLine(out, ";A generated benchmark nodelist of Zone lines; every system, name and phone number is made up");
  for (std::size_t stretch = 0; out.size() < targetBytes; ++stretch) {
    const std::string zone = std::to_string(1 + stretch % 1000);
    const std::string number = std::to_string(stretch);
    const std::string zonePhone = onePhone ? sharedPhone : names.uniquePhone();
    const std::string nodePhone = onePhone ? sharedPhone : names.uniquePhone();
    appendLine(out, "Zone," + zone + ",Zone_" + number + ",Somewhere,Zone_Op," + zonePhone + ",9600,CM");
    appendLine(out, ",1,Node_" + number + ",Somewhere,Sys_Op," + nodePhone + ",9600,XA");
    if (zone == "2") zoneTwoPhone = nodePhone;
  }
  out += '\x1a';
  return zoneTwoPhone;
}

// A 3D pointlist of hosts that carry a system name instead of their address,
// each with the phone of one node of the reference nodelist and two points.
inline void generateRejectedHosts(std::string& out, const std::vector<std::string>& bossPhones) {
  NameSource names(249);
  appendLine(out, ";A Points24 -- generated benchmark pointlist of misconfigured hosts -- Day number 1");
  appendLine(out, "Zone,2,Europe_Points,Europe,Zone_Point_Desk,-Unpublished-,300");
  std::size_t fakeNet = 20000;
  for (const std::string& phone : bossPhones) {
    const std::string town = names.town();
    appendLine(out, "Host," + std::to_string(fakeNet++) + "," + names.systemName() + "," + town + "," +
                        names.personName() + "," + phone + ",33600,CM,XA,V34");
    appendLine(out, ",1," + names.systemName() + "," + town + "," + names.personName() + "," + phone + ",33600,");
    appendLine(out, ",2," + names.systemName() + "," + town + "," + names.personName() + "," +
                        names.uniquePhone() + ",9600,XA");
  }
}

}  // namespace korvane::bench
