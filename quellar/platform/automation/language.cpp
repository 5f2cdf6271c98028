#include "quellar/platform/automation/language.h"

#include <algorithm>
#include <vector>

#include "quellar/platform/locale.h"

namespace quellar::platform::automation {
namespace {

struct LanguageRow {
  std::vector<int> ids;
  const char* sum;
  const char* trueWord;
  const char* falseWord;
};

// Tested in this order; the first row holding an identifier wins.
const LanguageRow kLanguageRows[] = {
    {{1033, 2057, 10249, 4105, 9225, 14345, 6153, 8201, 5129, 13321, 7177, 11273, 12297}, "SUM", "TRUE", "FALSE"},
    {{3082,  1034,  11274, 16394, 13322, 9226,  5130,  7178,  12298, 17418, 4106,
      18442, 58378, 2058,  19466, 6154,  15370, 10250, 20490, 21514, 14346, 8202},
     "SUMA",
     "VERDADERO",
     "FALSO"},
    {{1040, 2064}, "SOMMA", "VERO", "FALSO"},
    {{1031, 3079, 5127, 4103, 2055}, "SUMME", "WAHR", "FALSCH"},
    {{1036, 2060, 11276, 3084, 9228, 12300, 15372, 5132, 13324, 6156, 14348, 58380, 8204, 10252, 4108, 7180},
     "SOMME",
     "VRAI",
     "FAUX"},
    {{2070, 1046}, "SOMA", "VERDADEIRO", "FALSO"},
};

struct TagId {
  const char* tag;
  int id;
};

// Locale names and their identifiers; the first entry of each language is
// the one a territory not listed falls back to.
const TagId kTagIds[] = {
    {"en_US", 1033},  {"en_GB", 2057},  {"en_AU", 3081},  {"en_CA", 4105},  {"en_NZ", 5129},  {"en_IE", 6153},
    {"en_ZA", 7177},  {"en_JM", 8201},  {"en_BZ", 10249}, {"en_TT", 11273}, {"en_ZW", 12297}, {"en_PH", 13321},
    {"en_ID", 14345}, {"en_HK", 15369}, {"en_IN", 16393}, {"en_MY", 17417}, {"en_SG", 18441}, {"es_ES", 3082},
    {"es_MX", 2058},  {"es_GT", 4106},  {"es_CR", 5130},  {"es_PA", 6154},  {"es_DO", 7178},  {"es_VE", 8202},
    {"es_CO", 9226},  {"es_PE", 10250}, {"es_AR", 11274}, {"es_EC", 12298}, {"es_CL", 13322}, {"es_UY", 14346},
    {"es_PY", 15370}, {"es_BO", 16394}, {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466}, {"es_PR", 20490},
    {"es_US", 21514}, {"it_IT", 1040},  {"it_CH", 2064},  {"de_DE", 1031},  {"de_CH", 2055},  {"de_AT", 3079},
    {"de_LU", 4103},  {"de_LI", 5127},  {"fr_FR", 1036},  {"fr_BE", 2060},  {"fr_CA", 3084},  {"fr_CH", 4108},
    {"fr_LU", 5132},  {"fr_MC", 6156},  {"fr_RE", 8204},  {"fr_CD", 9228},  {"fr_SN", 10252}, {"fr_CM", 11276},
    {"fr_CI", 12300}, {"fr_ML", 13324}, {"fr_MA", 14348}, {"fr_HT", 15372}, {"pt_BR", 1046},  {"pt_PT", 2070},
    {"ca_ES", 1027},  {"cs_CZ", 1029},  {"da_DK", 1030},  {"el_GR", 1032},  {"fi_FI", 1035},  {"hu_HU", 1038},
    {"ja_JP", 1041},  {"ko_KR", 1042},  {"nl_NL", 1043},  {"nl_BE", 2067},  {"nb_NO", 1044},  {"pl_PL", 1045},
    {"ru_RU", 1049},  {"sv_SE", 1053},  {"tr_TR", 1055},  {"zh_CN", 2052},  {"zh_TW", 1028},
};

constexpr int kEnglishUnitedStates = 1033;

std::string_view LanguageOf(std::string_view tag) { return tag.substr(0, tag.find('_')); }

}  // namespace

std::optional<LanguageWords> WordsOfLanguage(int languageId) {
  for (const LanguageRow& row : kLanguageRows) {
    if (std::find(row.ids.begin(), row.ids.end(), languageId) != row.ids.end()) {
      return LanguageWords{row.sum, row.trueWord, row.falseWord};
    }
  }
  return std::nullopt;
}

int LanguageIdOfTag(std::string_view tag) {
  for (const TagId& entry : kTagIds) {
    if (tag == entry.tag) return entry.id;
  }
  for (const TagId& entry : kTagIds) {
    if (LanguageOf(tag) == LanguageOf(entry.tag)) return entry.id;
  }
  return kEnglishUnitedStates;
}

int UserLanguageId() { return LanguageIdOfTag(UserLanguageTag()); }

}  // namespace quellar::platform::automation
