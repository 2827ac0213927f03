// The typed-values table of the date fields, in and out of dialogs (see typedValues.test.mjs).
import { dateRows } from './typedValues/dates.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows(dateRows);
