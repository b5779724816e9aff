#!/usr/bin/python3
# Sets an MSI's package code and its creation and last-saved times in its
# summary information, which wixl fills with a random code and the time of
# its run: with these fixed, one build's inputs always give the same bytes.
# Usage: scripts/msi-summary.py MSI PACKAGE_CODE SECONDS_SINCE_1970
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# A FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
FILETIME_STEPS_PER_SECOND = 10_000_000
SECONDS_FROM_1601_TO_1970 = 11_644_473_600

path, package_code, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3])
filetime = (seconds + SECONDS_FROM_1601_TO_1970) * FILETIME_STEPS_PER_SECOND
database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
summary = Libmsi.SummaryInfo.new(database, 3)  # the three properties set below
summary.set_string(Libmsi.Property.UUID, package_code)
summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
summary.persist()
database.commit()
