// The knowledge questions of the sample bank that do not belong to one town:
// road signs (picture questions), the Highway Code, and the conditions of a
// Calvering licence, the law and equality.
// The questions are laid out as a table, one per line.
// clang-format off
#include "install/SampleBank.h"

namespace {

using Q = SampleBank::Question;

// Category E picture questions, 20 of them. Each one's fifth member is the picture name: drawSigns
// draws it and signPath stores it as signs/<name>.png in FILE_NAME. Each name appears once in this
// table. speed_30 and minimum_speed use mirrored answers, so each question needs its own picture
// to be told apart. Every answer must fit its column whole; for example, the 60-character
// weight_limit answer is refused by fitted if GOOD_ANS is narrower.
const Q Signage[] = {
    {'E', "What does this sign mean?", "No entry for vehicular traffic",
     {"No through road", "One-way traffic ahead", "No stopping"}, "no_entry"},
    {'E', "What must you do at this sign?", "Stop at the line and give way",
     {"Slow down, and stop only if traffic is coming", "Give way to pedestrians only", "Stop only between 8 am and 6 pm"},
     "stop"},
    {'E', "What does this sign mean?", "Give way to traffic on the major road",
     {"Stop at the line even when the road is clear", "No entry", "Road narrows ahead"}, "give_way"},
    {'E', "What does this sign mean?", "Maximum speed 30 mph",
     {"Minimum speed 30 mph", "End of the 30 mph limit", "The next town is 30 miles away"}, "speed_30"},
    {'E', "What does this sign mean?", "National speed limit applies",
     {"No overtaking", "Speed cameras ahead", "End of the clearway"}, "national_limit"},
    {'E', "What does this sign mean?", "No right turn",
     {"Turn right ahead", "No left turn", "Right-hand lane closed"}, "no_right_turn"},
    {'E', "What does this sign mean?", "No U-turns",
     {"Road bends sharply ahead", "No right turn", "Turn back, road closed ahead"}, "no_u_turn"},
    {'E', "What does this sign tell you?", "Ahead only",
     {"One-way street", "Dual carriageway ahead", "Minimum speed applies"}, "ahead_only"},
    {'E', "What does this sign tell you?", "Keep left",
     {"Turn left ahead", "No left turn", "Bend to the left ahead"}, "keep_left"},
    {'E', "What does this sign warn you of?", "Crossroads ahead",
     {"Hospital ahead", "Roundabout ahead", "First aid post ahead"}, "crossroads"},
    {'E', "What does this sign warn you of?", "T-junction ahead",
     {"Crossroads ahead", "Side road on the right", "No through road"}, "t_junction"},
    {'E', "What does this sign warn you of?", "Traffic signals ahead",
     {"Level crossing ahead", "Traffic signals out of order", "Pedestrian crossing ahead"}, "traffic_signals"},
    {'E', "What does this sign mean?", "No stopping (clearway)",
     {"No waiting", "No entry", "Parking allowed"}, "no_stopping"},
    {'E', "What does this sign mean?", "No waiting",
     {"No stopping at any time", "Parking for permit holders only", "End of the clearway"}, "no_waiting"},
    {'E', "What does this sign tell you?", "One-way traffic in the direction of the arrow",
     {"Ahead only", "Motorway ahead", "Turn right at the next junction"}, "one_way"},
    {'E', "What does this sign show?", "A parking place",
     {"A police station", "A petrol station", "A pedestrian zone"}, "parking"},
    {'E', "What does this sign warn you of?", "Two-way traffic straight ahead",
     {"One-way street ahead", "Dual carriageway ahead", "Overtaking lane ahead"}, "two_way"},
    {'E', "What does this sign warn you of?", "The road narrows on both sides",
     {"The road narrows on the right only", "A humpback bridge", "The dual carriageway ends"}, "road_narrows"},
    {'E', "What does this sign mean?", "No vehicles over the maximum gross weight shown (7.5 tonnes)",
     {"Minimum vehicle weight 7.5 tonnes", "Height limit 7.5 metres", "Width limit 7.5 feet"}, "weight_limit"},
    {'E', "What does this sign mean?", "Minimum speed 30 mph",
     {"Maximum speed 30 mph", "End of the 30 mph limit", "Advised speed 30 mph on bends"}, "minimum_speed"},
};

// Category F text questions, 17 of them. They set no fifth member, so sign stays nullptr, entryOf
// gives an empty sign, no picture is drawn and FILE_NAME holds an empty string. Some questions are
// longer than 100 characters, such as the built-up area speed-limit one, so their QUESTION_I copy
// is cut while QUESTION keeps the whole text. The long answers, such as the tyre-tread one, are
// not cut: if one were too wide for its column, fitted would stop the install.
const Q HighwayCode[] = {
    {'F', "What is the national speed limit for a car on a single carriageway road?",
     "60 mph", {"50 mph", "70 mph", "40 mph"}},
    {'F', "What is the national speed limit for a car on a motorway?", "70 mph", {"60 mph", "80 mph", "65 mph"}},
    {'F', "Unless signs show otherwise, what is the speed limit on a road with street lights in a built-up area in England?",
     "30 mph", {"20 mph", "40 mph", "25 mph"}},
    {'F', "According to the Highway Code, what is the typical overall stopping distance of a car at 30 mph?",
     "23 metres (75 feet)", {"12 metres (40 feet)", "36 metres (118 feet)", "53 metres (175 feet)"}},
    {'F', "The traffic lights ahead change to a steady amber. What must you do?",
     "Stop, unless you have crossed the stop line or are so close that stopping might cause a collision",
     {"Speed up to get through before the red", "Go on if the junction is clear", "Stop only if you are turning right"}},
    {'F', "What does a flashing amber light at a pelican crossing mean?",
     "Give way to pedestrians on the crossing, and go on if it is clear",
     {"Stop and wait for the green light", "The lights are out of order", "Pedestrians must not start to cross"}},
    {'F', "In a built-up area between 11.30 pm and 7.00 am, when may you sound your horn?",
     "Only when another road user poses a danger",
     {"To let a passenger know that you have arrived", "Whenever you overtake", "Never, even in danger"}},
    {'F', "At a zebra crossing, when MUST you give way?",
     "When a pedestrian has moved onto the crossing",
     {"Only when the amber beacons are flashing", "Only when a child is waiting", "Only between 8 am and 6 pm"}},
    {'F', "What is the legal minimum depth of tread for car tyres?",
     "1.6 mm across the central three-quarters of the tread, around the whole tyre",
     {"1 mm across the whole width of the tread", "2.6 mm across the central half of the tread",
      "0.6 mm anywhere on the tyre"}},
    {'F', "There are double white lines along the road and the line nearer to you is solid. What does this mean?",
     "You must not cross or straddle it, except in the few cases the Highway Code allows",
     {"You may overtake if it is safe", "It marks the edge of a bus lane", "Parking is allowed on that side"}},
    {'F', "On a motorway, what colour are the reflective studs between the left-hand lane and the hard shoulder?",
     "Red", {"Green", "Amber", "White"}},
    {'F', "On a fast road in good conditions, what gap should you leave behind the vehicle in front?",
     "At least a two-second gap", {"One car length", "Half a second", "At least ten seconds"}},
    {'F', "How do stopping distances in wet weather compare with those in the dry?",
     "They can be at least double", {"They are the same", "They are halved", "They are a quarter longer at most"}},
    {'F', "Unless signs or markings say otherwise, to whom must you give way at a mini-roundabout?",
     "Traffic coming from your right", {"Traffic coming from your left", "The largest vehicle",
                                        "The vehicle that arrived last"}},
    {'F', "When may you use a hand-held mobile phone while driving?",
     "To call 999 or 112 in a genuine emergency when it is unsafe or impractical to stop",
     {"When you are stopped in a traffic queue", "When the call lasts less than a minute",
      "When you are driving below 20 mph"}},
    {'F', "When must you use dipped headlights in the daytime?",
     "When visibility is seriously reduced, generally to less than 100 metres",
     {"Whenever it is raining lightly", "Only on motorways", "Only in tunnels longer than a mile"}},
    {'F', "What is the legal limit of alcohol in a driver's breath in England and Wales?",
     "35 microgrammes in 100 millilitres of breath",
     {"22 microgrammes in 100 millilitres of breath", "50 microgrammes in 100 millilitres of breath",
      "80 microgrammes in 100 millilitres of breath"}},
};

// The Calvering conditions named here are the district's own: a driver tells
// the licensing office of a conviction within 7 days and hands in lost
// property within 48 hours.
const Q ConditionsLawEquality[] = {
    {'P', "A passenger with an assistance dog asks you to take them. What must you do?",
     "Carry the dog with the passenger and make no extra charge",
     {"Refuse unless the dog travels in the boot", "Add a cleaning charge to the fare",
      "Ask the passenger to book a different vehicle"}},
    {'P', "A driver whose medical condition is made worse by dogs may be excused from carrying assistance dogs. "
          "What does that driver need?",
     "An exemption certificate from the council, with its notice shown in the vehicle",
     {"A note from another driver", "Nothing, as the driver may simply refuse", "A letter from the private hire operator"}},
    {'P', "Under the Equality Act 2010, which of these is a protected characteristic?",
     "Religion or belief", {"Hair colour", "The football team someone supports", "The kind of job someone does"}},
    {'P', "A passenger in a wheelchair hires a wheelchair-accessible taxi. What must the driver do?",
     "Carry the passenger in the wheelchair, give reasonable help, and charge no more than the normal fare",
     {"Charge extra for the time taken to load the wheelchair", "Insist that the passenger leaves the wheelchair",
      "Refuse if the journey is short"}},
    {'P', "How must a private hire vehicle be hired?",
     "Booked in advance through a licensed private hire operator",
     {"Hailed in the street", "Hired at a taxi rank", "Hired by the driver waving to people on the pavement"}},
    {'P', "Where may a hackney carriage licensed by Calvering District Council ply for hire?",
     "Within the Calvering district", {"Anywhere in the country", "Only at Brackmere railway station",
                                       "Only outside the district"}},
    {'P', "Under the Calvering licence conditions, within how many days must you tell the licensing office in "
          "writing of a motoring conviction?",
     "7 days", {"28 days", "3 months", "At the next renewal of the licence"}},
    {'P', "A passenger leaves a mobile phone in your vehicle and you cannot return it to them. Under the Calvering "
          "licence conditions, what do you do?",
     "Hand it in at the licensing office or a police station within 48 hours",
     {"Keep it for 28 days and then sell it", "Leave it in the vehicle in case they call", "Give it to the next passenger"}},
    {'P', "When must you wear your driver's badge?",
     "At all times while working, where it can be seen", {"Only when carrying a disabled passenger",
                                                          "Only at night", "Only when asked by a passenger"}},
    {'P', "May anyone smoke in a licensed taxi?",
     "No, no one may smoke in the vehicle at any time",
     {"Yes, the driver may when no passenger is on board", "Yes, if the passenger agrees", "Yes, with the windows open"}},
    {'P', "During a journey you see a child who appears to be at risk of harm or exploitation. What should you do?",
     "Report it to the police (999 in an emergency) or the council's safeguarding contact",
     {"Ignore it, as it is not your business", "Confront the adults with the child", "Post about it on social media"}},
    {'P', "May a hackney carriage driver charge more than the fare in the council's table of fares for a journey "
          "within the district?",
     "No, never more than the table of fares allows", {"Yes, at night", "Yes, if the passenger is a visitor",
                                                       "Yes, if the meter was not switched on"}},
    {'P', "A driver refuses to carry a passenger because of the passenger's race. Under the Equality Act 2010 this is:",
     "Direct discrimination, which is unlawful", {"Lawful if the driver feels unsure",
                                                  "Indirect discrimination, which is lawful",
                                                  "A matter for the operator only"}},
    {'P', "What must be shown inside a Calvering hackney carriage where passengers can read it?",
     "The council's table of fares", {"The driver's home address", "The driver's bank details",
                                      "Nothing needs to be shown"}},
    {'P', "A hackney carriage at a rank is hired for a short journey within the district. May the driver refuse it?",
     "No, not without a reasonable excuse", {"Yes, if the fare is too low", "Yes, at busy times",
                                             "Yes, if a longer fare may be waiting"}},
};

}  // namespace

// The list is built fresh on each call from the three constant tables, giving 20 + 17 + 15 = 52
// questions.
QList<SampleBank::Question> SampleBank::knowledgeQuestions()
{
    QList<Question> all;
    // The order of these appends decides the order of categories E, F and then P, which entries()
    // and the inserts keep.
    all.append(QList<Question>(std::begin(Signage), std::end(Signage)));
    all.append(QList<Question>(std::begin(HighwayCode), std::end(HighwayCode)));
    // Category P is last. Like the Highway Code table, none of its questions names a sign, so each
    // one is a text question with an empty picture path.
    all.append(QList<Question>(std::begin(ConditionsLawEquality), std::end(ConditionsLawEquality)));
    return all;
}
// clang-format on
