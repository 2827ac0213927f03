// The typed-values table of the phone fields and the register's customer lookup (see
// typedValues.test.mjs).
import { phoneRows } from './typedValues/phones.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows(phoneRows);
