#pragma once
// What follows the installation's home country beyond its own-country handle, kept in step
// with it wherever the home country is named or changes (the installation step, the
// configuration page, a country that comes in, the central office's file):
//   - the central office that names none takes the federation's own country: the country of
//     the ice rinks its nodes serve (unless a country holds the fixed home-country handle 37,
//     which then stays the home country), and names it (configuration "HomeCountry"), so that
//     the configuration page shows it and its files hand it down to the rinks;
//   - the season-time index, whose national and home-track groups are those of the own
//     country, is rebuilt whole when the own country changes;
//   - an ice rink whose own country is now the home country schedules the competitions it had
//     closed itself (the closing of a rink abroad) for their closing at the central office, as
//     its closing does now, so that they are sent.
// The own country these were last made for is configuration TOVO_FOLLOWED_COUNTRY_KEY: its
// handle, followed by " abroad" when it was not the home country (the fixed handle 37 alone
// when the key is missing: what an installation went by before).
class TovoSessionControl;

// The configuration key of the own country the index and the closing states were made for.
constexpr const char* TOVO_FOLLOWED_COUNTRY_KEY = "FollowedCountry";

class TovoHomeCountry {
public:
    // On the central database that names no home country: the federation's own country
    // named, when it has one. Logged.
    static void takeFederationCountry(TovoSessionControl* owner);
    // The installation record's own country, and whether it is the home country, compared
    // with those followed last; when they differ, the index and the closing states follow
    // them (logged) and they are noted. Nothing
    // while a transaction is open on the session (an import: its end calls again). True when a
    // step failed (it is tried again at the next call).
    static bool followOwnCountry(TovoSessionControl* owner);
};
