// The five towns of the district as the route and points-of-interest
// questions know them. Each town is a small street map: the pairs of streets
// that meet, the places a passenger asks for, and routes between places. The
// questions of categories G to O are written from these tables.
// The questions are laid out as a table, one per line.
// clang-format off
#include "install/SampleBank.h"

#include <QStringList>

namespace {

using Town = SampleBank::Town;

// Brackmere, the district's main town. High Street runs north to south:
// Northgate above it, Southgate below. Station Road leaves it eastwards at the
// Market Place, Bridge Street westwards across the river to Fairfield Road.
Town brackmere()
{
    // Brackmere's table holds its name, 'G' for its route questions and 'L' for its place
    // questions, then its junctions, places and routes. A junction pair has no direction; it only
    // says that two streets meet. Each place names one street. A route's correct answer lists
    // streets from the start place's street to the end place's street, each meeting the next. For
    // example, the railway station to the General Hospital uses Station Road–High Street, High
    // Street–Bridge Street and Bridge Street–Fairfield Road. The Market Place holds two places, so
    // they share one correct answer.
    return {"Brackmere", 'G', 'L',
            {{"High Street", "Northgate"}, {"High Street", "Southgate"}, {"High Street", "Market Place"},
             {"High Street", "Station Road"}, {"High Street", "Bridge Street"}, {"Bridge Street", "Fairfield Road"},
             {"Bridge Street", "Mill Street"}, {"Northgate", "Kingsway"}, {"Kingsway", "Castle Hill"},
             {"Southgate", "Abbey Lane"}},
            {{"the railway station", "Station Road"}, {"the General Hospital", "Fairfield Road"},
             {"Calvering House (the council offices)", "Kingsway"}, {"the Castle Museum", "Castle Hill"},
             {"the Abbey visitor centre", "Abbey Lane"}, {"the leisure centre", "Mill Street"},
             {"the Magistrates' Court", "Bridge Street"}, {"the police station", "Southgate"},
             {"the bus station", "Northgate"}, {"the library", "Market Place"},
             {"the Corn Exchange theatre", "Market Place"}},
            {{"the railway station", "the General Hospital", "Station Road, High Street, Bridge Street, Fairfield Road",
              {"Station Road, Kingsway, Northgate, Fairfield Road", "Station Road, High Street, Mill Street, Fairfield Road",
               "Station Road, Abbey Lane, Bridge Street, Fairfield Road"}},
             {"the bus station", "the Castle Museum", "Northgate, Kingsway, Castle Hill",
              {"Northgate, High Street, Castle Hill", "Northgate, Fairfield Road, Castle Hill",
               "Northgate, Station Road, Castle Hill"}},
             {"Calvering House (the council offices)", "the Abbey visitor centre",
              "Kingsway, Northgate, High Street, Southgate, Abbey Lane",
              {"Kingsway, Castle Hill, Abbey Lane", "Kingsway, Northgate, Mill Street, Abbey Lane",
               "Kingsway, Station Road, Southgate, Abbey Lane"}},
             {"the leisure centre", "the railway station", "Mill Street, Bridge Street, High Street, Station Road",
              {"Mill Street, Fairfield Road, Station Road", "Mill Street, Southgate, Station Road",
               "Mill Street, Bridge Street, Kingsway, Station Road"}},
             {"the Magistrates' Court", "the police station", "Bridge Street, High Street, Southgate",
              {"Bridge Street, Abbey Lane, Southgate", "Bridge Street, Fairfield Road, Southgate",
               "Bridge Street, Castle Hill, Southgate"}},
             {"the General Hospital", "the bus station", "Fairfield Road, Bridge Street, High Street, Northgate",
              {"Fairfield Road, Kingsway, Northgate", "Fairfield Road, Mill Street, Castle Hill, Northgate",
               "Fairfield Road, Bridge Street, Station Road, Northgate"}}}};
}

// Yarrowfleet, the harbour town. Fore Street climbs from Quay Street to
// Station Approach; the Esplanade runs along the sea from Quay Street to
// Cliff Road; Chapel Street and the Ropewalk link Fore Street to the Esplanade.
Town yarrowfleet()
{
    // Yarrowfleet files its route questions under 'H' and its place questions under 'O'. The route
    // from the lifeboat station on Quay Street to the railway station on Station Approach is Quay
    // Street, Fore Street, Station Approach. It uses the pairs Fore Street–Quay Street and Fore
    // Street–Station Approach in reverse, which works because pairs have no direction. Its ten
    // junctions name ten streets, so each place question draws its wrong answers from nine others.
    return {"Yarrowfleet", 'H', 'O',
            {{"Fore Street", "Quay Street"}, {"Fore Street", "Station Approach"}, {"Fore Street", "Chapel Street"},
             {"Quay Street", "Harbour Road"}, {"Quay Street", "Esplanade"}, {"Esplanade", "Ropewalk"},
             {"Esplanade", "Cliff Road"}, {"Cliff Road", "Lighthouse Lane"}, {"Chapel Street", "Ropewalk"},
             {"Station Approach", "Marsh Lane"}},
            {{"the railway station", "Station Approach"}, {"the ferry terminal", "Harbour Road"},
             {"the lifeboat station", "Quay Street"}, {"the Pavilion Theatre", "Esplanade"},
             {"the Lighthouse and Maritime Museum", "Lighthouse Lane"}, {"the Community Hospital", "Cliff Road"},
             {"the Town Hall", "Chapel Street"}, {"the Harbourside Medical Centre", "Ropewalk"},
             {"the Saltings Retail Park", "Marsh Lane"}},
            {{"the railway station", "the ferry terminal", "Station Approach, Fore Street, Quay Street, Harbour Road",
              {"Station Approach, Marsh Lane, Harbour Road", "Station Approach, Chapel Street, Harbour Road",
               "Station Approach, Fore Street, Esplanade, Harbour Road"}},
             {"the ferry terminal", "the Community Hospital", "Harbour Road, Quay Street, Esplanade, Cliff Road",
              {"Harbour Road, Lighthouse Lane, Cliff Road", "Harbour Road, Fore Street, Cliff Road",
               "Harbour Road, Ropewalk, Cliff Road"}},
             {"the Town Hall", "the Lighthouse and Maritime Museum",
              "Chapel Street, Ropewalk, Esplanade, Cliff Road, Lighthouse Lane",
              {"Chapel Street, Marsh Lane, Lighthouse Lane", "Chapel Street, Fore Street, Cliff Road, Lighthouse Lane",
               "Chapel Street, Quay Street, Lighthouse Lane"}},
             {"the Saltings Retail Park", "the Pavilion Theatre",
              "Marsh Lane, Station Approach, Fore Street, Quay Street, Esplanade",
              {"Marsh Lane, Cliff Road, Esplanade", "Marsh Lane, Station Approach, Harbour Road, Esplanade",
               "Marsh Lane, Chapel Street, Esplanade"}},
             {"the lifeboat station", "the railway station", "Quay Street, Fore Street, Station Approach",
              {"Quay Street, Marsh Lane, Station Approach", "Quay Street, Cliff Road, Station Approach",
               "Quay Street, Ropewalk, Station Approach"}},
             {"the Community Hospital", "the Harbourside Medical Centre", "Cliff Road, Esplanade, Ropewalk",
              {"Cliff Road, Lighthouse Lane, Ropewalk", "Cliff Road, Chapel Street, Ropewalk",
               "Cliff Road, Harbour Road, Ropewalk"}}}};
}

// Ostwick, the market town. West Street, Sheep Street and Eastgate run west to
// east; Horsefair goes north from Sheep Street to Priory Road, College Road
// south to the bypass; Canal Street leads from Eastgate down to the wharf.
Town ostwick()
{
    // Ostwick uses 'I' for routes and 'M' for places. Its streets form two loops: West Street,
    // Sheep Street, Horsefair, Priory Road and back; and Sheep Street, Eastgate, Canal Street,
    // Wharf Lane, Hythe Road, Ostwick Bypass, College Road and back. Its longest correct route,
    // from the Priory Museum to the railway station, runs through six streets along Priory Road,
    // Horsefair, Sheep Street, College Road, Ostwick Bypass and Hythe Road.
    return {"Ostwick", 'I', 'M',
            {{"West Street", "Sheep Street"}, {"Sheep Street", "Eastgate"}, {"Sheep Street", "Horsefair"},
             {"Sheep Street", "College Road"}, {"Horsefair", "Priory Road"}, {"Priory Road", "West Street"},
             {"College Road", "Ostwick Bypass"}, {"Eastgate", "Canal Street"}, {"Canal Street", "Wharf Lane"},
             {"Wharf Lane", "Hythe Road"}, {"Hythe Road", "Ostwick Bypass"}},
            {{"the railway station", "Hythe Road"}, {"Ostwick College", "College Road"},
             {"the Priory Museum", "Priory Road"}, {"the Wharf Arts Centre", "Wharf Lane"},
             {"the Town Hall", "Sheep Street"}, {"the fire station", "Eastgate"},
             {"St Edmund's Health Centre", "West Street"}, {"the Horsefair Shopping Centre", "Horsefair"}},
            {{"the railway station", "Ostwick College", "Hythe Road, Ostwick Bypass, College Road",
              {"Hythe Road, Horsefair, College Road", "Hythe Road, Priory Road, College Road",
               "Hythe Road, West Street, College Road"}},
             {"the Town Hall", "the Wharf Arts Centre", "Sheep Street, Eastgate, Canal Street, Wharf Lane",
              {"Sheep Street, Horsefair, Wharf Lane", "Sheep Street, West Street, Wharf Lane",
               "Sheep Street, Priory Road, Canal Street, Wharf Lane"}},
             {"the Priory Museum", "the railway station",
              "Priory Road, Horsefair, Sheep Street, College Road, Ostwick Bypass, Hythe Road",
              {"Priory Road, Canal Street, Hythe Road", "Priory Road, Eastgate, Wharf Lane, Hythe Road",
               "Priory Road, College Road, Hythe Road"}},
             {"St Edmund's Health Centre", "the fire station", "West Street, Sheep Street, Eastgate",
              {"West Street, Wharf Lane, Eastgate", "West Street, College Road, Eastgate",
               "West Street, Hythe Road, Eastgate"}},
             {"Ostwick College", "the Horsefair Shopping Centre", "College Road, Sheep Street, Horsefair",
              {"College Road, Priory Road, Horsefair", "College Road, Canal Street, Horsefair",
               "College Road, Ostwick Bypass, Horsefair"}},
             {"the fire station", "the Priory Museum", "Eastgate, Sheep Street, West Street, Priory Road",
              {"Eastgate, Canal Street, Priory Road", "Eastgate, Hythe Road, Priory Road",
               "Eastgate, College Road, Priory Road"}}}};
}

// Fennacre, the fen town. Broad Street is the spine; Church Street and Willow
// Walk lead to Lode Lane, Dyke Road to Sluice Lane, and both reach Ferry Road
// by the river; Station Road ends at Mill Drove.
Town fennacre()
{
    // Fennacre's places category is 0, so townEntries asks no place questions for it. Its six
    // route questions under 'J' are still made, and towns() still holds its place table. The
    // railway station to the marina runs Station Road, Broad Street, Dyke Road, Sluice Lane, Ferry
    // Road, using the pairs Broad–Station, Broad–Dyke, Dyke–Sluice and Sluice–Ferry.
    return {"Fennacre", 'J', 0,
            {{"Broad Street", "Church Street"}, {"Broad Street", "Station Road"}, {"Broad Street", "Dyke Road"},
             {"Broad Street", "Willow Walk"}, {"Church Street", "Lode Lane"}, {"Station Road", "Mill Drove"},
             {"Dyke Road", "Sluice Lane"}, {"Sluice Lane", "Ferry Road"}, {"Willow Walk", "Lode Lane"},
             {"Lode Lane", "Ferry Road"}},
            {{"the railway station", "Station Road"}, {"the windmill", "Mill Drove"},
             {"the Pumping Station Museum", "Sluice Lane"}, {"St Guthlac's Church", "Church Street"},
             {"the marina", "Ferry Road"}, {"the medical practice", "Willow Walk"},
             {"the community hall", "Broad Street"}, {"Fennacre Academy", "Lode Lane"}},
            {{"the railway station", "the marina", "Station Road, Broad Street, Dyke Road, Sluice Lane, Ferry Road",
              {"Station Road, Mill Drove, Ferry Road", "Station Road, Lode Lane, Ferry Road",
               "Station Road, Broad Street, Sluice Lane, Ferry Road"}},
             {"St Guthlac's Church", "the windmill", "Church Street, Broad Street, Station Road, Mill Drove",
              {"Church Street, Lode Lane, Mill Drove", "Church Street, Dyke Road, Mill Drove",
               "Church Street, Willow Walk, Station Road, Mill Drove"}},
             {"the medical practice", "the Pumping Station Museum", "Willow Walk, Broad Street, Dyke Road, Sluice Lane",
              {"Willow Walk, Mill Drove, Sluice Lane", "Willow Walk, Church Street, Sluice Lane",
               "Willow Walk, Station Road, Sluice Lane"}},
             {"Fennacre Academy", "the railway station", "Lode Lane, Church Street, Broad Street, Station Road",
              {"Lode Lane, Mill Drove, Station Road", "Lode Lane, Dyke Road, Station Road",
               "Lode Lane, Ferry Road, Station Road"}},
             {"the marina", "the community hall", "Ferry Road, Lode Lane, Willow Walk, Broad Street",
              {"Ferry Road, Station Road, Broad Street", "Ferry Road, Mill Drove, Broad Street",
               "Ferry Road, Church Street, Broad Street"}},
             {"the windmill", "the medical practice", "Mill Drove, Station Road, Broad Street, Willow Walk",
              {"Mill Drove, Lode Lane, Willow Walk", "Mill Drove, Sluice Lane, Willow Walk",
               "Mill Drove, Dyke Road, Broad Street, Willow Walk"}}}};
}

// Stennholt, the hill town. Stone Street runs from Upper Green, under Beacon
// Hill, down to Lower Green; Mercer Street and Chantry Lane loop back to Upper
// Green, Forge Lane and Woodside Avenue to Lower Green; Dale Road leads out.
Town stennholt()
{
    // Stennholt uses 'K' for routes and 'N' for places. Its Mercer Street is the street the A-Z
    // index question of the suitability bank places in Stennholt. The surgery on Woodside Avenue
    // to the Guildhall arts centre on Mercer Street goes Woodside Avenue, Forge Lane, Stone
    // Street, Mercer Street. Its eleven junctions join ten streets, so each of its nine places has
    // nine other streets to draw wrong answers from.
    return {"Stennholt", 'K', 'N',
            {{"Stone Street", "Upper Green"}, {"Stone Street", "Lower Green"}, {"Stone Street", "Mercer Street"},
             {"Stone Street", "Forge Lane"}, {"Upper Green", "Beacon Hill"}, {"Upper Green", "Chantry Lane"},
             {"Beacon Hill", "Quarry Road"}, {"Lower Green", "Dale Road"}, {"Lower Green", "Woodside Avenue"},
             {"Mercer Street", "Chantry Lane"}, {"Forge Lane", "Woodside Avenue"}},
            {{"the railway halt", "Dale Road"}, {"the Quarry Visitor Centre", "Quarry Road"},
             {"the country park", "Beacon Hill"}, {"St Mary's Chapel", "Chantry Lane"},
             {"the Guildhall arts centre", "Mercer Street"}, {"the surgery", "Woodside Avenue"},
             {"the Anvil Inn", "Forge Lane"}, {"the Market Cross", "Upper Green"},
             {"the primary school", "Lower Green"}},
            {{"the railway halt", "the country park", "Dale Road, Lower Green, Stone Street, Upper Green, Beacon Hill",
              {"Dale Road, Quarry Road, Beacon Hill", "Dale Road, Forge Lane, Upper Green, Beacon Hill",
               "Dale Road, Lower Green, Chantry Lane, Beacon Hill"}},
             {"the surgery", "the Guildhall arts centre", "Woodside Avenue, Forge Lane, Stone Street, Mercer Street",
              {"Woodside Avenue, Chantry Lane, Mercer Street", "Woodside Avenue, Dale Road, Mercer Street",
               "Woodside Avenue, Upper Green, Mercer Street"}},
             {"the Quarry Visitor Centre", "the Anvil Inn", "Quarry Road, Beacon Hill, Upper Green, Stone Street, Forge Lane",
              {"Quarry Road, Dale Road, Forge Lane", "Quarry Road, Mercer Street, Forge Lane",
               "Quarry Road, Beacon Hill, Chantry Lane, Forge Lane"}},
             {"St Mary's Chapel", "the primary school", "Chantry Lane, Upper Green, Stone Street, Lower Green",
              {"Chantry Lane, Woodside Avenue, Lower Green", "Chantry Lane, Forge Lane, Lower Green",
               "Chantry Lane, Dale Road, Lower Green"}},
             {"the Market Cross", "the railway halt", "Upper Green, Stone Street, Lower Green, Dale Road",
              {"Upper Green, Beacon Hill, Dale Road", "Upper Green, Mercer Street, Dale Road",
               "Upper Green, Chantry Lane, Woodside Avenue, Dale Road"}},
             {"the Guildhall arts centre", "the Quarry Visitor Centre",
              "Mercer Street, Chantry Lane, Upper Green, Beacon Hill, Quarry Road",
              {"Mercer Street, Stone Street, Quarry Road", "Mercer Street, Forge Lane, Beacon Hill, Quarry Road",
               "Mercer Street, Lower Green, Dale Road, Quarry Road"}}}};
}

// Every street of a town, in the order the map first names it.
QStringList streetsOf(const Town& town)
{
    // Walks the junction pairs in order and adds each street the first time it appears. A street
    // that meets several others, like Brackmere's High Street, is listed once, at the spot of its
    // first pair. For Brackmere the list starts High Street, Northgate, Southgate, Market Place,
    // Station Road and holds eleven streets. A street named only by a place and in no junction is
    // not listed. contains compares text, so the same name met in two pairs counts once.
    QStringList streets;
    for (const auto& [a, b] : town.junctions)
        for (const char* s : {a, b})
            if (!streets.contains(s)) streets << s;
    // The order depends only on the junction table, so a town always gives the same list, and the
    // wrong answers chosen from it stay the same from run to run.
    return streets;
}

}  // namespace

// The five towns in a fixed order, which is also the order of their entries in townEntries.
const QList<SampleBank::Town>& SampleBank::towns()
{
    // A function-local static, built once on the first call; the language makes that first
    // construction happen only once even when calls overlap. Every call returns a reference to
    // this same list, and the list lives until the program ends, so a caller may keep the
    // reference.
    static const QList<Town> all{brackmere(), yarrowfleet(), ostwick(), fennacre(), stennholt()};
    return all;
}

// Turns the towns into question entries, town by town. Each town gives its route questions first,
// one per route in table order, then, when it has a places category, one question per place. As
// the tables stand, that is 6 routes for each of the five towns plus 11 + 9 + 8 + 9 place
// questions for the four towns with a places category: 67 entries.
QList<SampleBank::Entry> SampleBank::townEntries()
{
    QList<Entry> out;
    // The reference from towns() points at the static list, so it stays valid for the whole loop.
    for (const Town& town : towns()) {
        // The town's name is turned into a QString once and reused by every arg call below.
        const QString name = town.name;
        // For example: "In Brackmere, which route takes you from the railway station to the
        // General Hospital?". The answer is the route's correct list, and the three wrong routes
        // come in their stored order.
        for (const Route& r : town.routes)
            out << Entry{QChar(town.routesCategory),
                         QString("In %1, which route takes you from %2 to %3?").arg(name, r.from, r.to),
                         r.correct, r.wrong[0], r.wrong[1], r.wrong[2], {}};
        // A zero places category, as Fennacre has, skips the place questions. Its route questions
        // were already added above.
        if (!town.placesCategory) continue;
        // The wrong answers are other streets of the same town, a different
        // three for each place.
        const QStringList streets = streetsOf(town);
        // The place's index i picks both its wrong answers and the wording of its question.
        for (int i = 0; i < town.places.size(); ++i) {
            const Place& place = town.places.at(i);
            QStringList others = streets;
            // Removing the place's own street keeps the correct answer out of the wrong ones. A
            // street that no junction names leaves the list whole.
            others.removeAll(place.street);
            QStringList wrong;
            // Takes three streets in a row from the others, starting at i × 3 and wrapping round.
            // In Brackmere the others hold ten streets. The railway station (i = 0, Station Road
            // removed) gets High Street, Northgate and Southgate. The Castle Museum (i = 3, Castle
            // Hill removed) gets indices 9, 0 and 1: Abbey Lane, High Street and Northgate. The
            // three are different only while the others hold at least three streets.
            for (int k = 0; k < 3; ++k) wrong << others.at((i * 3 + k) % others.size());
            // Places at even indices get the "In which street" wording and those at odd indices
            // get the passenger wording. In Brackmere, the railway station (0) gets the first form
            // and the General Hospital (1) the second.
            const QString question = i % 2 == 0
                                         ? QString("In which street of %1 is %2?").arg(name, place.name)
                                         : QString("A passenger in %1 asks for %2. Which street do you take them to?")
                                               .arg(name, place.name);
            // Filed under the places category, with the place's street as the correct answer. The
            // final {} leaves the last member of Entry at its default.
            out << Entry{QChar(town.placesCategory), question, place.street, wrong[0], wrong[1], wrong[2], {}};
        }
    }
    // Route and place entries of all towns, in the order built above.
    return out;
}
// clang-format on
